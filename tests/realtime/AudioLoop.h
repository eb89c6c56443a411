#pragma once
// The audio thread of the real-time host: a block of 64 frames every block
// period, as a sound card at small buffers asks for them, while another thread
// does what a user or a host does meanwhile. Every call into the module on the
// audio thread is counted, and every processing call timed.

#include <atomic>
#include <functional>

#include "tests/realtime/Counters.h"

namespace rt {

constexpr int kBlockFrames = 64;

// One block on the audio thread: the host's own work (buffers, event lists),
// not counted; the module's calls before processing, counted; processing,
// counted and timed. Empty functions are skipped.
struct AudioBlock {
  std::function<void(long block)> prepare;
  std::function<void(long block)> deliver;
  std::function<void()> process;
};

// Runs on a thread of its own until stop is set.
using OtherThread = std::function<void(const std::atomic<bool>& stop)>;

struct ScenarioResult {
  Counts counts;
  long blocks = 0;
  double medianUs = 0.0;
  double maxUs = 0.0;
};

ScenarioResult RunScenario(const AudioBlock& audio, double sampleRate, double seconds,
                           const OtherThread& other = {});

// Prints one line for the scenario; true when every count is zero.
bool Report(const char* name, const ScenarioResult& result);
// Prints the verdict over all scenarios and answers the exit status.
int Verdict(bool allZero);

}  // namespace rt
