/*
 * Simulates an audio thread that runs a whole number of 64-frame blocks, one per block period,
 * while an optional second thread runs beside it. Module calls on the audio thread are counted and
 * each process call is timed. RunScenario returns the counts and the median and maximum times,
 * Report prints them and checks for zero counts, and Verdict turns the combined result into an
 * exit status.
 */
#include "tests/realtime/AudioLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace rt {

ScenarioResult RunScenario(const AudioBlock& audio, double sampleRate, double seconds,
                           const OtherThread& other) {
  using Clock = std::chrono::steady_clock;
  // One block period: 64 frames at 48000 Hz is about 1.33 ms.
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kBlockFrames / sampleRate));
  // Truncated: one second at 48000 Hz gives 750 blocks, and any partial block at the end is
  // dropped.
  const auto blocks = static_cast<long>(seconds * sampleRate / kBlockFrames);
  // Filled on the audio thread, so made before it starts.
  std::vector<double> timesUs;
  timesUs.reserve(static_cast<size_t>(blocks));

  std::atomic<bool> stop{false};
  std::thread worker;
  if (other) worker = std::thread([&] { other(stop); });
  // Clears counts left from earlier scenarios or setup, so the result holds only this run's calls.
  TakeCounts();
  std::thread audioThread([&] {
    auto due = Clock::now();
    for (long block = 0; block < blocks; ++block) {
      if (audio.prepare) audio.prepare(block);
      // Prepare runs before counting starts, so only deliver and process are counted.
      StartCounting();
      if (audio.deliver) audio.deliver(block);
      const auto start = Clock::now();
      audio.process();
      const auto end = Clock::now();
      StopCounting();
      timesUs.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      // A late block is not made up for: the next one is due a period on.
      due = std::max(due + period, end);
      std::this_thread::sleep_until(due);
    }
  });
  audioThread.join();
  ScenarioResult result;
  result.counts = TakeCounts();
  // The other thread keeps running until every block is done, and is stopped only after the counts
  // are taken.
  stop = true;
  if (worker.joinable()) worker.join();

  result.blocks = blocks;
  if (!timesUs.empty()) {
    result.maxUs = *std::max_element(timesUs.begin(), timesUs.end());
    // With an even count this picks the upper middle: of 4 times, the third smallest.
    const auto middle = timesUs.begin() + static_cast<std::ptrdiff_t>(timesUs.size() / 2);
    std::nth_element(timesUs.begin(), middle, timesUs.end());
    result.medianUs = *middle;
  }
  return result;
}

bool Report(const char* name, const ScenarioResult& result) {
  const Counts& c = result.counts;
  std::printf(
      "%-22s lock waits %llu, locks taken %llu, heap calls %llu;"
      " process median %.1f us, max %.1f us over %ld blocks\n",
      name, static_cast<unsigned long long>(c.lockWaits),
      static_cast<unsigned long long>(c.locksTaken), static_cast<unsigned long long>(c.heapCalls),
      result.medianUs, result.maxUs, result.blocks);
  std::fflush(stdout);
  return c.lockWaits == 0 && c.locksTaken == 0 && c.heapCalls == 0;
}

int Verdict(bool allZero) {
  std::printf(allZero ? "PASS: the audio thread took no lock and made no heap call\n"
                      : "FAIL: the audio thread took locks or called the heap (counts above)\n");
  return allZero ? 0 : 1;
}

}  // namespace rt
