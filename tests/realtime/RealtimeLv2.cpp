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
#include "tests/realtime/HostScenarios.h"

namespace {

using lv2test::Lv2Instance;

// A host saving its session now and then, and restoring one of two states.
void SaveAndRestore(Lv2Instance& plug, const std::vector<uint8_t> (&states)[2],
                    const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    plug.Save();
    plug.Restore(states[step % 2], plug.ChunkType());
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RunScenario(const rt::Scenario& scenario, const LV2_Descriptor* descriptor, double seconds,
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
    rt::CopySignalBlock(signal.left, signal.right, block, plug.in[0].data(), plug.in[1].data());
    if (scenario.does == rt::HostDoes::Midi) {
      plug.midi.Clear();
      const int controller =
          rt::kPedalControllers[static_cast<size_t>(block) % std::size(rt::kPedalControllers)];
      plug.midi.Add(0, lv2test::ControlChange(controller, static_cast<int>(block % 128)));
    }
    // An automation lane writes every control port at the block boundary.
    if (scenario.does == rt::HostDoes::Automation) {
      for (size_t i = 0; i < plug.controls.size(); ++i) {
        plug.controls[i] = static_cast<float>((static_cast<size_t>(block) + 7 * i) % 100) / 99.0f;
      }
    }
  };
  audio.process = [&] { plug.Run(rt::kBlockFrames); };
  rt::OtherThread other;
  if (scenario.does == rt::HostDoes::SaveAndRestore) {
    other = [&](const std::atomic<bool>& stop) { SaveAndRestore(plug, states, stop); };
  }
  const rt::ScenarioResult result = rt::RunScenario(audio, lv2test::kSampleRate, seconds, other);
  plug.Deactivate();
  return rt::Report(scenario.name, result);
}

}  // namespace

int main(int argc, char** argv) {
  const rt::HostArguments arguments = rt::ParseHostArguments(argc, argv);
  const char* path = arguments.module != nullptr ? arguments.module : CORVALENT_LV2_MODULE_PATH;
  const lv2test::SharedObject object(path);
  const auto entry = reinterpret_cast<LV2_Descriptor_Function>(object.Symbol("lv2_descriptor"));
  const LV2_Descriptor* descriptor = entry != nullptr ? entry(0) : nullptr;
  if (descriptor == nullptr) {
    std::fprintf(stderr, "realtime_lv2: no lv2_descriptor in %s\n", path);
    return 2;
  }
  const lv2test::Stereo signal = lv2test::TestSignal(static_cast<size_t>(lv2test::kSampleRate));
  return rt::RunHostScenarios(path, lv2test::kSampleRate, arguments.seconds,
                              [&](const rt::Scenario& scenario) {
                                return RunScenario(scenario, descriptor, arguments.seconds, signal);
                              });
}
