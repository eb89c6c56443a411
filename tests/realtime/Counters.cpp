#include "tests/realtime/Counters.h"

#include <atomic>

namespace rt {
namespace {

// Written by the audio thread only, read after it stopped.
std::atomic<uint64_t> lockWaits{0};
std::atomic<uint64_t> locksTaken{0};
std::atomic<uint64_t> heapCalls{0};

}  // namespace

void Count(Tally what) {
  std::atomic<uint64_t>& counter = what == Tally::LockWait    ? lockWaits
                                   : what == Tally::LockTaken ? locksTaken
                                                              : heapCalls;
  counter.fetch_add(1, std::memory_order_relaxed);
}

Counts TakeCounts() {
  return {lockWaits.exchange(0), locksTaken.exchange(0), heapCalls.exchange(0)};
}

}  // namespace rt
