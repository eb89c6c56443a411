// The real-time host for the LV2 object: the shared object in the bundle
// loaded through its lv2_descriptor, with a URID map, the block-length option
// and the state interface, its run at 64-frame blocks on the audio thread
// while another thread saves and restores its state as hosts do. One line per
// scenario, then the verdict; the exit status is 0 only when every count is 0.
//   realtime_lv2 [--seconds S] [OBJECT]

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

#include "tests/lv2/Lv2TestHost.h"
#include "tests/realtime/AudioLoop.h"

namespace {

using lv2test::Lv2Instance;

// MIDI controllers the pedal follows.
constexpr int kControllers[] = {4, 6, 7, 8, 9, 12, 13};

enum class Host { Nothing, Midi, Automation, SaveAndRestore };

struct Scenario {
  const char* name;
  Host does;
};

constexpr Scenario kScenarios[] = {
    {"audio alone", Host::Nothing},
    {"MIDI events", Host::Midi},
    {"automation", Host::Automation},
    {"state saves/restores", Host::SaveAndRestore},
};

// A host saving its session now and then, and restoring one of two states.
void SaveAndRestore(Lv2Instance& plug, const std::vector<uint8_t> (&states)[2],
                    const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    plug.Save();
    plug.Restore(states[step % 2], plug.ChunkType());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RunScenario(const Scenario& scenario, const LV2_Descriptor* descriptor, double seconds,
                 const lv2test::Stereo& signal) {
  lv2test::Features features(true, rt::kBlockFrames);
  Lv2Instance plug(features, lv2test::kSampleRate, descriptor);
  if (!plug.Valid()) {
    std::printf("%-22s the descriptor made no instance\n", scenario.name);
    return false;
  }
  plug.ConnectAll();
  plug.Activate();
  // Two states to restore: the defaults, and every control at a quarter.
  std::vector<uint8_t> states[2];
  states[0] = plug.Save();
  plug.controls.fill(0.25f);
  plug.Run(rt::kBlockFrames);
  states[1] = plug.Save();
  plug.controls = lv2test::kDefaults;

  rt::AudioBlock audio;
  audio.prepare = [&](long block) {
    const size_t at =
        static_cast<size_t>(block * rt::kBlockFrames) % (signal.Frames() - rt::kBlockFrames);
    std::copy_n(signal.left.begin() + static_cast<std::ptrdiff_t>(at), rt::kBlockFrames,
                plug.in[0].begin());
    std::copy_n(signal.right.begin() + static_cast<std::ptrdiff_t>(at), rt::kBlockFrames,
                plug.in[1].begin());
    if (scenario.does == Host::Midi) {
      plug.midi.Clear();
      const int controller = kControllers[static_cast<size_t>(block) % std::size(kControllers)];
      plug.midi.Add(0, lv2test::ControlChange(controller, static_cast<int>(block % 128)));
    }
    // An automation lane writes every control port at the block boundary.
    if (scenario.does == Host::Automation) {
      for (size_t i = 0; i < plug.controls.size(); ++i) {
        plug.controls[i] = static_cast<float>((static_cast<size_t>(block) + 7 * i) % 100) / 99.0f;
      }
    }
  };
  audio.process = [&] { plug.Run(rt::kBlockFrames); };
  rt::OtherThread other;
  if (scenario.does == Host::SaveAndRestore) {
    other = [&](const std::atomic<bool>& stop) { SaveAndRestore(plug, states, stop); };
  }
  const rt::ScenarioResult result = rt::RunScenario(audio, lv2test::kSampleRate, seconds, other);
  plug.Deactivate();
  return rt::Report(scenario.name, result);
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 3.0;
  std::string path = CORVALENT_LV2_MODULE_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else {
      path = argv[i];
    }
  }
  const lv2test::SharedObject object(path.c_str());
  const auto entry = reinterpret_cast<LV2_Descriptor_Function>(object.Symbol("lv2_descriptor"));
  const LV2_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
  if (descriptor == nullptr) {
    std::fprintf(stderr, "realtime_lv2: no lv2_descriptor in %s\n", path.c_str());
    return 2;
  }
  std::printf("%s, %d-frame blocks at %.0f Hz, %.1f s per scenario\n", path.c_str(),
              rt::kBlockFrames, lv2test::kSampleRate, seconds);
  const lv2test::Stereo signal = lv2test::TestSignal(static_cast<size_t>(lv2test::kSampleRate));
  bool allZero = true;
  for (const Scenario& scenario : kScenarios) {
    allZero &= RunScenario(scenario, descriptor, seconds, signal);
  }
  return rt::Verdict(allZero);
}
