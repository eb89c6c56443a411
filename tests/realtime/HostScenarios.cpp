/*
 * Helpers the real-time hosts share: argument parsing, the looping signal copy, and the loop over
 * kHostScenarios whose answers Verdict turns into the exit status.
 */
#include "tests/realtime/HostScenarios.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/realtime/AudioLoop.h"

namespace rt {

void CopySignalBlock(const std::vector<float>& signalLeft, const std::vector<float>& signalRight,
                     long block, float* left, float* right) {
  // The start wraps modulo the signal length less one block, so the copy never runs past the end:
  // with 64-frame blocks and 1000 frames, block 15 starts at 960 mod 936 = 24. Both signals must
  // be longer than one block.
  const size_t at = static_cast<size_t>(block * kBlockFrames) % (signalLeft.size() - kBlockFrames);
  std::copy_n(signalLeft.begin() + static_cast<std::ptrdiff_t>(at), kBlockFrames, left);
  std::copy_n(signalRight.begin() + static_cast<std::ptrdiff_t>(at), kBlockFrames, right);
}

HostArguments ParseHostArguments(int argc, char** argv) {
  HostArguments arguments;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      arguments.seconds = std::atof(argv[++i]);
    } else {
      arguments.module = argv[i];
    }
  }
  return arguments;
}

int RunHostScenarios(const char* module, double sampleRate, double seconds,
                     const std::function<bool(const Scenario&)>& runScenario) {
  std::printf("%s, %d-frame blocks at %.0f Hz, %.1f s per scenario\n", module, kBlockFrames,
              sampleRate, seconds);
  bool allZero = true;
  for (const Scenario& scenario : kHostScenarios) allZero &= runScenario(scenario);
  return Verdict(allZero);
}

}  // namespace rt
