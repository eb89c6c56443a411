#pragma once
// What the audio thread does that it must never do, counted: waits on locks,
// locks taken at all (another thread could have held them), and heap calls.
// Only the thread between StartCounting and StopCounting is counted, so that
// the host's own work and the other threads leave the figures alone.

#include <cstdint>

namespace rt {

struct Counts {
  uint64_t lockWaits = 0;
  uint64_t locksTaken = 0;
  uint64_t heapCalls = 0;
};

enum class Tally { LockWait, LockTaken, HeapCall };

// Brackets the calling thread's calls into the module.
void StartCounting();
void StopCounting();
bool CountingThisThread();

void Count(Tally what);
// The counts since the last call, and starts again from zero.
Counts TakeCounts();

// Makes the lock and heap calls of the module that holds address visible to
// the counters; false when that cannot be done.
bool WatchModule(const void* address);

}  // namespace rt
