/*
 * Detects once, when the module loads, which instruction-set paths the processor and system
 * support. It keeps them as a bit set indexed by SimdPath and starts the active path at the widest
 * of them. Queries read that set. ForceSimdPath moves the shared active path, and only to a
 * supported path; the relaxed atomic lets any thread read or change it without a torn value.
 */
#include "effect/dsp/SimdPath.h"

#include <atomic>

namespace {

int Bit(SimdPath path) {
  return 1 << static_cast<int>(path);
}

// The compiler's run-time support reads CPUID and also checks that the
// operating system saves the wide registers (XGETBV) before it reports AVX2
// or AVX-512.
int DetectSupportedPaths() {
  __builtin_cpu_init();
  int paths = Bit(SimdPath::kSse2);
  if (__builtin_cpu_supports("avx2")) paths |= Bit(SimdPath::kAvx2);
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq")) {
    paths |= Bit(SimdPath::kAvx512);
  }
  return paths;
}

const int kSupportedPaths = DetectSupportedPaths();

SimdPath WidestSupportedPath() {
  // Counts down from the widest path and stops above index 0, so sse2 is the fallback; with avx2
  // alone supported (bits 0b011), path 2 fails and path 1 is returned.
  for (int path = kSimdPaths - 1; path > 0; --path) {
    if (kSupportedPaths & (1 << path)) return static_cast<SimdPath>(path);
  }
  return SimdPath::kSse2;
}

// Declared after kSupportedPaths, so within this file its initialiser runs after detection and
// sees the detected set.
std::atomic<SimdPath> gActivePath{WidestSupportedPath()};

}  // namespace

const char* SimdPathName(SimdPath path) {
  switch (path) {
    case SimdPath::kSse2:
      return "sse2";
    case SimdPath::kAvx2:
      return "avx2";
    case SimdPath::kAvx512:
      return "avx512";
  }
  return "?";
}

bool SimdPathSupported(SimdPath path) {
  const int index = static_cast<int>(path);
  return index >= 0 && index < kSimdPaths && (kSupportedPaths & (1 << index)) != 0;
}

SimdPath ActiveSimdPath() {
  return gActivePath.load(std::memory_order_relaxed);
}

bool ForceSimdPath(SimdPath path) {
  if (!SimdPathSupported(path)) return false;
  gActivePath.store(path, std::memory_order_relaxed);
  return true;
}
