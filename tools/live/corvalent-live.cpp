// corvalent-live: plays the pedal live on a JACK server, with its editor in a
// window of its own and MIDI control changes from a controller.
//
// Two instances of the module: the one on the audio thread is called by that
// thread alone while the client runs, and the editor opens on a second, whose
// reported changes cross to the first through a ring. The editor's window,
// its drawing and its locks therefore never hold up a period, and every
// change reaches the audio at a period's first frame, where a recording can
// say exactly when.

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "tools/ChunkFile.h"
#include "tools/EditorWindow.h"
#include "tools/HostPlatform.h"
#include "tools/PluginHost.h"
#include "tools/Render.h"
#include "tools/RenderOptions.h"
#include "tools/live/LiveEngine.h"
#include "tools/live/LiveOptions.h"
#include "tools/live/Recorder.h"

namespace live {
namespace {

// Each loop turn waits about this long, in the window's pump or in a sleep, so a stop or the
// --seconds limit is noticed within one turn.
constexpr int kPumpMs = 15;
// Load sampling starts half a second in and then runs every 0.1 s, so start-up spikes stay out of
// the mean and the highest.
constexpr double kLoadWarmUpSeconds = 0.5;
constexpr double kLoadSamplePeriodSeconds = 0.1;
// Both instances and the replay script give the plug-in this product string, so the replay
// presents the same host.
constexpr const char* kProduct = "corvalent-live";

// Set from the signal handler and JACK's shutdown callback, and polled by the main loop.
std::atomic<bool> gStop{false};

void RequestStop(int) {
  gStop = true;
}

void OnShutdown(void*) {
  gStop = true;
}

// Returns exit status 1 after printing the message.
int Fail(const std::string& message) {
  std::fprintf(stderr, "corvalent-live: %s\n", message.c_str());
  return 1;
}

std::string ModulePath(const LiveOptions& options) {
  return options.pluginPath.empty()
             ? render::ExecutableDirectory() + "/" + render::DefaultModuleFileName()
             : options.pluginPath;
}

// The state both instances start from: the chunk, then the settings, in the
// render host's order. Empty on success.
std::string Prepare(render::PluginHost& host, const LiveOptions& options,
                    const std::vector<char>& chunk, double sampleRate, int frames) {
  std::string error;
  if (!host.Open(ModulePath(options), error)) return error;
  if (!host.CanProcess(render::ProcessKind::Replacing) || host.InputCount() < 2 ||
      host.OutputCount() < 2) {
    return ModulePath(options) + " is not a two-in, two-out effect with processReplacing";
  }
  // Both instances are configured with the same rate and period size.
  host.Configure(sampleRate, frames);
  if (!chunk.empty() && !host.SetChunk(chunk, false)) {
    return "the plug-in refused the state in " + options.loadChunkPath;
  }
  // Settings follow the chunk, so --set overrides what the chunk restored; an unknown name stops
  // with FindParameter's error.
  for (const auto& [name, value] : options.settings) {
    const int index = host.FindParameter(name, error);
    if (index < 0) return error;
    host.SetParameter(index, static_cast<float>(value));
  }
  return "";
}

// The render host's command line that replays the recording exactly: the same
// module, product string, period, state and settings.
std::vector<std::string> ReplayArguments(render::PluginHost& host, const LiveOptions& options,
                                         int frames) {
  // Files of the recording are written as $dir paths for the script's shell to expand; the module
  // path is made absolute so the script works from any directory. --block is the JACK period that
  // each callback played.
  std::vector<std::string> arguments = {render::ExecutableDirectory() + "/corvalent-render",
                                        "--plugin",
                                        std::filesystem::absolute(ModulePath(options)).string(),
                                        "--host-product",
                                        kProduct,
                                        "--in",
                                        "$dir/input.wav",
                                        "--automation",
                                        "$dir/automation.txt",
                                        "--block",
                                        std::to_string(frames)};
  if (!options.loadChunkPath.empty()) {
    // The chunk is replayed from the copy Play saved as state.bin, not from the file given on the
    // command line.
    arguments.insert(arguments.end(), {"--load-chunk", "$dir/state.bin"});
  }
  std::string error;
  for (const auto& [name, value] : options.settings) {
    char text[64];
    // Each name is written as its index and each value with 17 significant digits, so the double
    // round-trips exactly: a value of 0.1 is written as 0.10000000000000001.
    std::snprintf(text, sizeof text, "%d=%.17g", host.FindParameter(name, error), value);
    arguments.insert(arguments.end(), {"--set", text});
  }
  return arguments;
}

// Hands --list to the render host with the same module, product string, chunk and settings, so no
// JACK server is needed.
int ListParameters(const LiveOptions& options) {
  render::RenderOptions list;
  list.pluginPath = ModulePath(options);
  list.productString = kProduct;
  list.loadChunkPath = options.loadChunkPath;
  list.settings = options.settings;
  list.listOnly = true;
  return render::Render(list);
}

// DSP load as the server reports it, sampled on the main thread.
struct LoadFigures {
  double sum = 0.0;
  double highest = 0.0;
  int samples = 0;
  void Add(double load) {
    sum += load;
    highest = std::max(highest, load);
    ++samples;
  }
};

// Teardown deactivates the client before the editor is closed and the plug-in deactivated, so no
// callback is still running when that state goes away.
int Play(const LiveOptions& options) {
  std::vector<char> chunk;
  std::string error;
  if (!options.loadChunkPath.empty() &&
      !render::ReadChunkFile(options.loadChunkPath, chunk, error)) {
    return Fail(error);
  }

  // The library's own lines about a missing server would bury ours.
  jack_set_error_function([](const char*) {});
  jack_status_t status{};
  // JackNoStartServer makes a missing server an error instead of starting one; JackServerName is
  // passed only when a name was given.
  const int openFlags = JackNoStartServer | (options.serverName.empty() ? 0 : JackServerName);
  jack_client_t* client =
      jack_client_open(options.clientName.c_str(), static_cast<jack_options_t>(openFlags), &status,
                       options.serverName.c_str());
  // JackServerFailed distinguishes a missing server (exit 3) from a server that refused the client
  // (exit 1).
  if (client == nullptr && (status & JackServerFailed) == 0) {
    std::fprintf(stderr, "corvalent-live: the JACK server refused the client (status 0x%x)\n",
                 static_cast<unsigned>(status));
    return 1;
  }
  if (client == nullptr) {
    std::fprintf(stderr,
                 "corvalent-live: no JACK server is running%s%s. Start one, for example\n"
                 "  jackd -d alsa -r 48000 -p 64     (a sound card; -d dummy without one)\n"
                 "or run under PipeWire's JACK layer: pw-jack corvalent-live\n",
                 options.serverName.empty() ? "" : " named ", options.serverName.c_str());
    return kExitNoServer;
  }
  // Installed after opening, so later JACK errors are shown with this program's prefix.
  jack_set_error_function(
      [](const char* message) { std::fprintf(stderr, "corvalent-live: JACK: %s\n", message); });
  const double rate = jack_get_sample_rate(client);
  // The plug-in, the recorder and the replay's --block all use this period; the engine plays any
  // later, longer period silent.
  const int frames = static_cast<int>(jack_get_buffer_size(client));

  render::PluginHost audio;
  audio.SetProductString(kProduct);
  error = Prepare(audio, options, chunk, rate, frames);
  std::unique_ptr<Recorder> recorder;
  if (error.empty() && !options.recordDir.empty()) {
    recorder = std::make_unique<Recorder>(options.recordDir, rate, frames);
    // The state file is written only when a chunk was loaded, so the replay's --load-chunk has its
    // copy; any error here stops at the next check.
    if (recorder->Open(error) && !chunk.empty()) {
      render::OutputFile state(options.recordDir + "/state.bin");
      if (state.Create(error) && render::WriteChunkFile(state.TakeDescriptor(), chunk, error)) {
        state.Commit(error);
      }
    }
  }
  LiveEngine engine(audio, frames, rate, options.bypass, recorder.get());
  // A failure in Prepare, the recorder, state.bin or port registration closes the client and exits
  // 1 before anything is activated.
  if (!error.empty() || !engine.Register(client, error)) {
    jack_client_close(client);
    return Fail(error);
  }
  // A server that goes away sets gStop, ending the loop as Ctrl-C would.
  jack_on_shutdown(client, &OnShutdown, nullptr);

  // The editor's instance, with its window; without a display the pedal
  // plays on unseen.
  render::PluginHost editor;
  editor.SetProductString(kProduct);
  std::unique_ptr<render::EditorWindow> window;
  if (options.editor) {
    // The editor's instance starts from the same chunk and settings as the audio one; any failure
    // here only leaves the editor out.
    error = Prepare(editor, options, chunk, rate, frames);
    int width = 0;
    int height = 0;
    if (error.empty() && !editor.EditorSize(width, height)) error = "the plug-in has no editor";
    if (error.empty()) {
      window = render::CreateEditorWindow(width, height,
                                          options.clientName + ": " + audio.EffectName(), error);
    }
    if (window) {
      // Changes made in the window go to the engine's ring, with &engine passed back as target,
      // rather than straight to the audio instance.
      editor.SetAutomationListener(
          [](void* target, int index, float value) {
            static_cast<LiveEngine*>(target)->TakeEditorChange(index, value);
          },
          &engine);
      if (!editor.OpenEditor(window->ParentHandle())) {
        window.reset();
        error = "the plug-in did not open its editor";
      }
    }
    if (!window)
      std::fprintf(stderr, "corvalent-live: %s; playing without the editor\n", error.c_str());
  }

  // The plug-in is activated and the recorder's thread started before jack_activate, so the first
  // callback finds both ready.
  audio.SetActive(true);
  if (recorder) recorder->Start();
  if (jack_activate(client) != 0) {
    jack_client_close(client);
    return Fail("the JACK server did not activate the client");
  }
  // Done after activation, because JACK connects only an active client's ports.
  if (options.connect) engine.ConnectSystemPorts(client);
  std::printf(
      "corvalent-live: playing as %s at %.0f Hz, %d frames a period (%.2f ms); Ctrl-C stops\n",
      jack_get_client_name(client), rate, frames, 1000.0 * frames / rate);
  std::fflush(stdout);

  const auto started = std::chrono::steady_clock::now();
  double nextLoadSample = kLoadWarmUpSeconds;
  LoadFigures load;
  for (;;) {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (gStop || (options.seconds > 0.0 && elapsed >= options.seconds)) break;
    // nextLoadSample advances by fixed steps, so after a slow turn the following turns catch up
    // one sample each.
    if (elapsed >= nextLoadSample) {
      load.Add(static_cast<double>(jack_cpu_load(client)));
      nextLoadSample += kLoadSamplePeriodSeconds;
    }
    if (!window) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kPumpMs));
      continue;
    }
    // Pump returns false once the window is closed, which ends playing.
    if (!window->Pump(kPumpMs)) break;
    ParameterChange change;
    while (engine.NextMidiChange(change)) editor.SetParameter(change.index, change.value);
    editor.IdleEditor();
  }

  // Deactivating first ends the callbacks, so the engine's stats read below are final.
  jack_deactivate(client);
  if (window) editor.CloseEditor();
  audio.SetActive(false);
  jack_client_close(client);

  const CallbackStats& stats = engine.Stats();
  // A 64-frame period at 48000 Hz lasts 1.333 ms, so a 0.4 ms mean callback reports as 30.0% of
  // the period.
  const double period = frames / rate;
  const double mean =
      stats.periods > 0 ? stats.totalSeconds / static_cast<double>(stats.periods) : 0.0;
  // "Held up" counts callbacks over the period that did not run that long themselves: overBudget
  // minus overBudgetRunning.
  std::printf(
      "corvalent-live: %lld periods (%.1f s); xruns %d; DSP load mean %.1f%%, highest %.1f%%; "
      "callback mean %.3f ms (%.1f%% of a %.3f ms period), longest %.3f ms, %lld over the "
      "period (%lld running that long, %lld held up)\n",
      stats.periods, static_cast<double>(stats.frames) / rate, engine.Xruns(),
      load.samples > 0 ? load.sum / load.samples : 0.0, load.highest, 1000.0 * mean,
      100.0 * mean / period, 1000.0 * period, 1000.0 * stats.longestSeconds, stats.overBudget,
      stats.overBudgetRunning, stats.overBudget - stats.overBudgetRunning);
  if (stats.oversized > 0) {
    std::printf("corvalent-live: %lld periods longer than %d frames played silent\n",
                stats.oversized, frames);
  }
  if (stats.midiDropped > 0) {
    std::printf("corvalent-live: %lld control changes beyond a period's room were dropped\n",
                stats.midiDropped);
  }
  // Runs after the client is closed, so nothing more is pushed; the replay script is written only
  // for a complete take.
  if (recorder) {
    if (!recorder->Finish(error) ||
        !WriteReplayScript(options.recordDir, ReplayArguments(audio, options, frames), error)) {
      return Fail(error);
    }
    std::printf("corvalent-live: recorded into %s (replay.sh --out FILE.wav plays it again)\n",
                options.recordDir.c_str());
  }
  return 0;
}

}  // namespace
}  // namespace live

// Parsing comes first, so help, version and a bad command line (exit 2) never touch JACK.
int main(int argc, char** argv) {
  live::LiveOptions options;
  std::string error;
  switch (live::ParseLiveOptions(argc, argv, options, error)) {
    case live::LiveParse::ShowHelp:
      std::fputs(live::LiveUsage().c_str(), stdout);
      return 0;
    case live::LiveParse::ShowVersion:
      std::printf("corvalent-live %s\n", CORVALENT_VERSION);
      return 0;
    case live::LiveParse::Error:
      std::fprintf(stderr, "corvalent-live: %s\n", error.c_str());
      return live::kExitBadCommandLine;
    case live::LiveParse::Run:
      break;
  }
  // --list needs no server and returns before the stop handlers are installed.
  if (options.listOnly) return live::ListParameters(options);
  // SIGINT and SIGTERM only set gStop; the main loop notices it within one turn.
  std::signal(SIGINT, live::RequestStop);
  std::signal(SIGTERM, live::RequestStop);
  return live::Play(options);
}
