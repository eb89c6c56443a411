#pragma once
// Every instruction set the machine runs, one at a time, for the tests that
// hold each kernel to the per-sample code.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "effect/dsp/SimdPath.h"

namespace {

// The paths this machine runs; the ones it cannot are named once in the log.
std::vector<SimdPath> SupportedPaths() {
  std::vector<SimdPath> paths;
  for (int p = 0; p < kSimdPaths; ++p) {
    const auto path = static_cast<SimdPath>(p);
    if (SimdPathSupported(path)) {
      paths.push_back(path);
    } else {
      std::printf("%s: not supported on this machine, not tested\n", SimdPathName(path));
    }
  }
  return paths;
}

// Forces a path for one scope and brings back the one the module chose.
class ForcedPath {
 public:
  explicit ForcedPath(SimdPath path) : chosen_(ActiveSimdPath()) {
    EXPECT_TRUE(ForceSimdPath(path));
  }
  ~ForcedPath() { ForceSimdPath(chosen_); }
  ForcedPath(const ForcedPath&) = delete;
  ForcedPath& operator=(const ForcedPath&) = delete;

 private:
  SimdPath chosen_;
};

}  // namespace
