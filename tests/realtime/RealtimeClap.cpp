// The real-time host for the CLAP module: Corvalent.clap loaded through its
// clap_entry, its process at 64-frame blocks on the audio thread, with
// parameter and MIDI events inside the blocks, while another thread reads
// values and saves and loads states as hosts do. One line per scenario, then
// the verdict; the exit status is 0 only when every count is 0.
//   realtime_clap [--seconds S]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tests/realtime/AudioLoop.h"
#include "tests/realtime/HostScenarios.h"
#include "tools/DemoSignal.h"

namespace {

using claptest::Instance;

// A host showing values, saving its session now and then, and loading one of
// two states.
void SaveAndLoad(Instance& plug, const std::vector<uint8_t> (&states)[2],
                 const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    for (clap::Id id = 0; id < 7; ++id) plug.Value(id);
    plug.Save();
    plug.Load(states[step % 2]);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RunScenario(const rt::Scenario& scenario, double seconds, const claptest::Stereo& signal) {
  Instance plug;
  if (!plug.Valid()) {
    std::printf("%-22s the factory made no instance\n", scenario.name);
    return false;
  }
  // Two states to load: the defaults, and every parameter at its lowest.
  std::vector<uint8_t> states[2];
  states[0] = plug.Save();
  for (clap::Id id = 0; id < 7; ++id) plug.events.AddParam(0, id, 0.0);
  plug.Flush(plug.events);
  plug.events.Clear();
  states[1] = plug.Save();
  plug.Load(states[0]);
  plug.Activate(claptest::kSampleRate);
  // The host's own list takes what the plug-in pushes without allocating.
  plug.output.events.reserve(256);

  rt::AudioBlock audio;
  audio.prepare = [&](long block) {
    rt::CopySignalBlock(signal.left, signal.right, block, plug.in[0].data(), plug.in[1].data());
    plug.output.events.clear();
    plug.events.Clear();
    if (scenario.does == rt::HostDoes::Midi) {
      const int controller =
          rt::kPedalControllers[static_cast<size_t>(block) % std::size(rt::kPedalControllers)];
      plug.events.AddMidi(7, 0xB0, static_cast<uint8_t>(controller),
                          static_cast<uint8_t>(block % 128));
    }
    // Automation of every parameter, each at a frame of its own in the block.
    if (scenario.does == rt::HostDoes::Automation) {
      for (clap::Id id = 0; id < 7; ++id) {
        const double value =
            static_cast<double>((static_cast<size_t>(block) + 7 * id) % 100) / 99.0;
        plug.events.AddParam(id * 9, id, id == 3 ? value * 13.0 : value);
      }
    }
  };
  audio.process = [&] { plug.ProcessBlock(rt::kBlockFrames); };
  rt::OtherThread other;
  if (scenario.does == rt::HostDoes::SaveAndRestore) {
    other = [&](const std::atomic<bool>& stop) { SaveAndLoad(plug, states, stop); };
  }
  const rt::ScenarioResult result = rt::RunScenario(audio, claptest::kSampleRate, seconds, other);
  plug.Deactivate();
  return rt::Report(scenario.name, result);
}

}  // namespace

int main(int argc, char** argv) {
  const rt::HostArguments arguments = rt::ParseHostArguments(argc, argv);
  if (claptest::Entry() == nullptr) {
    std::fprintf(stderr, "realtime_clap: no clap_entry in %s\n", claptest::ModulePath());
    return 2;
  }
  if (!rt::WatchModule(claptest::Entry())) {
    std::fprintf(stderr, "realtime_clap: cannot watch the lock and heap calls of %s\n",
                 claptest::ModulePath());
    return 2;
  }
  const render::AudioData riff = render::MakeDemoRiff(claptest::kSampleRate);
  const claptest::Stereo signal{riff.channels[0], riff.channels[0]};
  return rt::RunHostScenarios(claptest::ModulePath(), claptest::kSampleRate, arguments.seconds,
                              [&](const rt::Scenario& scenario) {
                                return RunScenario(scenario, arguments.seconds, signal);
                              });
}
