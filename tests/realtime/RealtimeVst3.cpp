// The real-time host for the VST 3 bundle: the processor made through the
// module's factory, its process calls at 64-frame blocks on the audio thread
// while another thread does what a host's UI thread does (saves and restores
// the state, moves the controller's parameters). One line per scenario, then
// the verdict; the exit status is 0 only when every count is 0.
//   realtime_vst3 [--seconds S]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "tests/realtime/AudioLoop.h"
#include "tests/realtime/HostScenarios.h"
#include "tests/vst3/Vst3TestHost.h"

namespace {

using vst3test::Vst3Instance;

constexpr int kParams = 7;
// The hidden parameters the controller maps the pedal's MIDI controllers to.
constexpr vst3::ParamID kFirstControllerId = 1024;

// A host's UI thread saving its session now and then, restoring one of two
// states into both halves, and moving a parameter on the controller.
void SaveAndRestore(Vst3Instance& plug, const std::vector<uint8_t> (&states)[2],
                    const std::atomic<bool>& stop) {
  for (int step = 0; !stop; ++step) {
    plug.GetState();
    plug.SetState(states[step % 2]);
    plug.controller->setParamNormalized(static_cast<vst3::ParamID>(step % kParams), 0.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RunScenario(const rt::Scenario& scenario, double seconds, const vst3test::Stereo& signal) {
  Vst3Instance plug(true, vst3test::kSampleRate, rt::kBlockFrames);
  if (!plug.Valid()) {
    std::printf("%-22s the factory made no instance\n", scenario.name);
    return false;
  }
  std::vector<uint8_t> states[2];
  states[0] = plug.GetState();
  for (vst3::ParamID id = 0; id < kParams; ++id) plug.changes.Add(id, 0, 0.25);
  plug.ProcessBlock(nullptr, nullptr, 0);
  states[1] = plug.GetState();
  plug.SetState(states[0]);
  // The host's lists hold room for every parameter ahead of time, as a
  // real-time host's do, so that filling them takes no heap on this thread.
  for (vst3::ParamID id = 0; id < kParams; ++id) plug.outputChanges.Add(id, 0, 0.0);
  for (int controller : rt::kPedalControllers) {
    plug.changes.Add(kFirstControllerId + static_cast<vst3::ParamID>(controller), 0, 0.0);
  }
  for (auto* changes : {&plug.changes, &plug.outputChanges}) {
    for (vst3test::ParamQueue& q : changes->queues) {
      q.points.reserve(64);
      q.points.clear();
    }
  }

  std::vector<float> in[2] = {std::vector<float>(rt::kBlockFrames),
                              std::vector<float>(rt::kBlockFrames)};
  std::vector<float> out[2] = {std::vector<float>(rt::kBlockFrames),
                               std::vector<float>(rt::kBlockFrames)};
  float* ins[2] = {in[0].data(), in[1].data()};
  float* outs[2] = {out[0].data(), out[1].data()};

  rt::AudioBlock audio;
  audio.prepare = [&](long block) {
    rt::CopySignalBlock(signal.left, signal.right, block, ins[0], ins[1]);
    for (auto* changes : {&plug.changes, &plug.outputChanges}) {
      for (vst3test::ParamQueue& q : changes->queues) q.points.clear();
    }
    const auto b = static_cast<size_t>(block);
    if (scenario.does == rt::HostDoes::Midi) {
      // Queues kParams.. hold the controllers.
      vst3test::ParamQueue& q = plug.changes.queues[kParams + b % std::size(rt::kPedalControllers)];
      q.points.emplace_back(static_cast<int>(b % rt::kBlockFrames), (b % 128) / 127.0);
    }
    // An automation lane: a point for every parameter at its own offset.
    if (scenario.does == rt::HostDoes::Automation) {
      for (size_t i = 0; i < kParams; ++i) {
        plug.changes.queues[i].points.emplace_back(static_cast<int>((b + 9 * i) % rt::kBlockFrames),
                                                   static_cast<double>((b + 7 * i) % 100) / 99.0);
      }
    }
  };
  audio.process = [&] { plug.ProcessBlock(ins, outs, rt::kBlockFrames); };
  rt::OtherThread other;
  if (scenario.does == rt::HostDoes::SaveAndRestore) {
    other = [&](const std::atomic<bool>& stop) { SaveAndRestore(plug, states, stop); };
  }
  const rt::ScenarioResult result = rt::RunScenario(audio, vst3test::kSampleRate, seconds, other);
  plug.Stop();
  return rt::Report(scenario.name, result);
}

}  // namespace

int main(int argc, char** argv) {
  const rt::HostArguments arguments = rt::ParseHostArguments(argc, argv);
  if (vst3test::Factory() == nullptr) {
    std::fprintf(stderr, "realtime_vst3: no factory in %s\n", vst3test::ModulePath());
    return 2;
  }
  if (!rt::WatchModule(vst3test::Factory())) {
    std::fprintf(stderr, "realtime_vst3: cannot watch the lock and heap calls of %s\n",
                 vst3test::ModulePath());
    return 2;
  }
  const vst3test::Stereo signal = vst3test::TestSignal(static_cast<size_t>(vst3test::kSampleRate));
  return rt::RunHostScenarios(vst3test::ModulePath(), vst3test::kSampleRate, arguments.seconds,
                              [&](const rt::Scenario& scenario) {
                                return RunScenario(scenario, arguments.seconds, signal);
                              });
}
