// The real-time host for the VST 2.4 module: the module file loaded through
// its exported entry point, its audio thread run at 64-frame blocks while
// other threads do what users and hosts do during playback. One line per
// scenario, then the verdict; the exit status is 0 only when every count is 0.
//   realtime_vst [--seconds S] [MODULE]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "effect/CorvalentParameters.h"
#include "framework/vst/VstAbi.h"
#include "tests/realtime/AudioLoop.h"
#include "tests/realtime/EditorHost.h"
#include "tests/support/HostSteps.h"
#include "tools/DemoSignal.h"
#include "tools/HostPlatform.h"

namespace {

constexpr double kSampleRate = 44100.0;
// MIDI controllers the pedal follows.
constexpr int kControllers[] = {4, 6, 7, 8, 9, 12, 13};

// A spot in the editor, in the editor window's own pixel coordinates.
struct Point {
  int x;
  int y;
};
// Level, tone and drive knobs, and the drive foot switch, in the editor.
constexpr Point kKnobs[] = {{208, 57}, {264, 57}, {321, 57}};
constexpr Point kFootSwitch = {300, 255};

// Parameter changes the editor reported, to show that the input reached it.
std::atomic<int> automated{0};

// It may be called on the audio thread, so it neither locks nor allocates.
vst::VstIntPtr HostCallback(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                            void*, float) {
  // An atomic increment is its only work; 2400 answers the version query as VST 2.4, and any other
  // opcode gets 0.
  if (opcode == vst::audioMasterAutomate) ++automated;
  return opcode == vst::audioMasterVersion ? 2400 : 0;
}

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// One instance, switched on with both sections running, for one scenario.
class Instance {
 public:
  explicit Instance(vst::VstPluginMainProc entry) : effect(entry(&HostCallback)) {
    // A null effect means the entry point refused; the destructor then skips shutdown too.
    if (effect == nullptr) return;
    OpenAndStart(effect, kSampleRate, rt::kBlockFrames);
    effect->setParameter(effect, kParamPedal, 0.5f);
  }
  ~Instance() {
    if (effect == nullptr) return;
    DispatchTo(effect, vst::effMainsChanged, 0, 0);
    DispatchTo(effect, vst::effClose);
  }
  // Not copyable: each copy's destructor would close the same effect.
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  vst::AEffect* effect;
};

// A copy of the module's state block: bank (index 0) or program (index 1).
std::vector<char> SavedChunk(vst::AEffect* effect, int index) {
  void* data = nullptr;
  // The pointer refers to memory the module keeps, so the bytes are copied out; a size of 0 or
  // less, or no data, gives an empty chunk.
  const vst::VstIntPtr size = DispatchTo(effect, vst::effGetChunk, index, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const char* bytes = static_cast<const char*>(data);
  return {bytes, bytes + size};
}

// Set by an editor scenario's thread when the editor will not open, read after the run and reset
// before each scenario.
std::atomic<bool> editorRefused{false};

void Automate(vst::AEffect* effect, const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    for (int i = 0; i < effect->numParams; ++i) {
      // Offsetting each parameter by 7 steps keeps them apart: at step 5 parameter 2 gets 19/99,
      // about 0.19; values span 0 to 1.
      effect->setParameter(effect, i, static_cast<float>((step + 7 * i) % 100) / 99.0f);
    }
    Pause(1);
  }
}

void ChangePrograms(vst::AEffect* effect, const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    DispatchTo(effect, vst::effBeginSetProgram);
    // The max keeps the modulo off zero: with no programs every step selects 0, with three they
    // cycle 0, 1, 2.
    DispatchTo(effect, vst::effSetProgram, 0, step % std::max(effect->numPrograms, 1));
    DispatchTo(effect, vst::effEndSetProgram);
    Pause(2);
  }
}

// A host saving its session now and then, and restoring one of two states.
void SaveAndRestore(vst::AEffect* effect, const std::atomic<bool>& stop) {
  // Both state kinds are captured before every parameter goes to 0.25 and again after, giving the
  // two states to switch between.
  std::vector<char> states[2] = {SavedChunk(effect, 0), SavedChunk(effect, 1)};
  for (int i = 0; i < effect->numParams; ++i) effect->setParameter(effect, i, 0.25f);
  std::vector<char> other[2] = {SavedChunk(effect, 0), SavedChunk(effect, 1)};
  for (int step = 0; !stop; ++step) {
    // Its result is discarded; the call still exercises effGetChunk while audio runs.
    SavedChunk(effect, step % 2);
    // step % 2 picks bank or program and (step / 2) % 2 the first or the 0.25 state: steps 0 and 1
    // restore the first bank and program, 2 and 3 the 0.25 ones, then it repeats.
    std::vector<char>& chunk = (step / 2) % 2 == 0 ? states[step % 2] : other[step % 2];
    DispatchTo(effect, vst::effSetChunk, step % 2, static_cast<vst::VstIntPtr>(chunk.size()),
               chunk.data());
    Pause(2);
  }
}

void OpenAndCloseEditor(vst::AEffect* effect, const std::atomic<bool>& stop) {
  rt::EditorHost editor(effect);
  while (!stop) {
    // The first failure to open ends the thread and fails the scenario; otherwise each cycle gives
    // the editor three idle rounds.
    if (!editor.Ok() || !editor.Open()) {
      editorRefused = true;
      return;
    }
    editor.Idle(30);
    editor.Close();
    Pause(10);
  }
}

void DragControls(vst::AEffect* effect, const std::atomic<bool>& stop) {
  rt::EditorHost editor(effect);
  if (!editor.Ok() || !editor.Open()) {
    editorRefused = true;
    return;
  }
  editor.Idle(50);
  constexpr int kStepPx = 10;
  for (int round = 0; !stop; ++round) {
    // Knobs are taken in turn and the direction flipped each round, so with three knobs each is
    // dragged up on one visit and down the next; a drag is four 10-pixel steps, 40 in all, then
    // the foot switch is clicked.
    const Point knob = kKnobs[round % std::size(kKnobs)];
    const int direction = round % 2 == 0 ? -1 : 1;
    editor.Press(knob.x, knob.y);
    for (int step = 1; step <= 4 && !stop; ++step) {
      editor.MoveTo(knob.x, knob.y + direction * step * kStepPx);
      editor.Idle(20);
    }
    // Released even when stop cut the drag short, leaving no button held.
    editor.Release(knob.x, knob.y + direction * 4 * kStepPx);
    editor.Press(kFootSwitch.x, kFootSwitch.y);
    editor.Idle(30);
    editor.Release(kFootSwitch.x, kFootSwitch.y);
    editor.Idle(30);
  }
  editor.Close();
}

// midi adds one controller event a block on the audio thread, other runs on the second thread
// through the scenario, and dragsControls requires a parameter change reported from the editor.
struct Scenario {
  const char* name;
  bool midi;
  void (*other)(vst::AEffect* effect, const std::atomic<bool>& stop);
  bool dragsControls;
};

constexpr Scenario kScenarios[] = {
    {"audio alone", false, nullptr, false},
    {"MIDI events", true, nullptr, false},
    {"automation", false, Automate, false},
    {"program changes", false, ChangePrograms, false},
    {"state saves/restores", false, SaveAndRestore, false},
    {"editor open/close", false, OpenAndCloseEditor, false},
    {"editor drag", false, DragControls, true},
};

bool RunScenario(const Scenario& scenario, vst::VstPluginMainProc entry, double seconds,
                 const std::vector<float>& riff) {
  Instance plug(entry);
  vst::AEffect* effect = plug.effect;
  if (effect == nullptr) {
    std::printf("%-22s the entry point made no effect\n", scenario.name);
    return false;
  }
  std::vector<float> in(rt::kBlockFrames);
  std::vector<float> left(rt::kBlockFrames);
  std::vector<float> right(rt::kBlockFrames);
  // The riff is mono, so both inputs read one buffer.
  float* ins[2] = {in.data(), in.data()};
  float* outs[2] = {left.data(), right.data()};
  vst::VstMidiEvent event{};
  vst::VstEvents events{};

  rt::AudioBlock audio;
  audio.prepare = [&](long block) {
    const size_t at =
        static_cast<size_t>(block * rt::kBlockFrames) % (riff.size() - rt::kBlockFrames);
    std::copy_n(riff.begin() + static_cast<std::ptrdiff_t>(at), rt::kBlockFrames, in.begin());
    // The event is rebuilt every block but handed over only when deliver is set; its controller
    // and value follow block % 7 and block % 128.
    event = {};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(0xB0);
    event.midiData[1] = static_cast<char>(kControllers[block % std::size(kControllers)]);
    event.midiData[2] = static_cast<char>(block % 128);
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<vst::VstEvent*>(&event);
  };
  if (scenario.midi) {
    audio.deliver = [&](long) { DispatchTo(effect, vst::effProcessEvents, 0, 0, &events); };
  }
  audio.process = [&] { effect->processReplacing(effect, ins, outs, rt::kBlockFrames); };

  // File-scope and shared by all scenarios, so each run starts them afresh.
  editorRefused = false;
  automated = 0;
  rt::OtherThread other;
  if (scenario.other != nullptr) {
    other = [&](const std::atomic<bool>& stop) { scenario.other(effect, stop); };
  }
  const rt::ScenarioResult result = rt::RunScenario(audio, kSampleRate, seconds, other);
  const bool zero = rt::Report(scenario.name, result);
  if (editorRefused)
    std::printf("%-22s the editor did not open in the host's window\n", scenario.name);
  // A drag that reached no control would prove nothing.
  const bool inputArrived = !scenario.dragsControls || automated > 0;
  if (!inputArrived) std::printf("%-22s the input changed no parameter\n", scenario.name);
  // Passes only with every count zero, an editor that opened and, for the drag, input that
  // arrived.
  return zero && !editorRefused && inputArrived;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  std::string path = CORVALENT_MODULE_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      path = argv[i];
    }
  }
  std::string error;
  const auto module = render::LoadPluginModule(path, error);
  // Null when the file would not load, error then holding whatever the loader reported, or when it
  // lacks VSTPluginMain.
  const vst::VstPluginMainProc entry = module ? module->EntryPointNamed("VSTPluginMain") : nullptr;
  if (entry == nullptr) {
    std::fprintf(stderr, "realtime_vst: cannot load the entry point of %s: %s\n", path.c_str(),
                 error.c_str());
    return 2;
  }
  // Any address in the module identifies it, the entry point included; status 2 marks a host that
  // could not run at all.
  if (!rt::WatchModule(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(entry)))) {
    std::fprintf(stderr, "realtime_vst: cannot watch the lock and heap calls of %s\n",
                 path.c_str());
    return 2;
  }
  std::printf("%s, %d-frame blocks at %.0f Hz, %.1f s per scenario\n", path.c_str(),
              rt::kBlockFrames, kSampleRate, seconds);
  const std::vector<float> riff = render::MakeDemoRiff(kSampleRate).channels[0];
  bool allZero = true;
  // &= keeps going after a failure, so every scenario prints its line.
  for (const Scenario& scenario : kScenarios)
    allZero &= RunScenario(scenario, entry, seconds, riff);
  return rt::Verdict(allZero);
}
