#pragma once

// The instruction sets the filter kernels are built for. Every path performs
// the same operations in the same order, with no fused multiply-add, so every
// path gives the same bits; the wider ones only do more of them at once.
enum class SimdPath : int { kSse2 = 0, kAvx2 = 1, kAvx512 = 2 };
inline constexpr int kSimdPaths = 3;

const char* SimdPathName(SimdPath path);

// Whether this processor and its operating system can run the path. The
// processor is asked once per module load.
bool SimdPathSupported(SimdPath path);

// The path every kernel runs: the widest supported one unless forced.
SimdPath ActiveSimdPath();

// For tests and benchmarks: every kernel of the process runs `path` from now
// on. Returns false and changes nothing when the machine cannot run it.
bool ForceSimdPath(SimdPath path);
