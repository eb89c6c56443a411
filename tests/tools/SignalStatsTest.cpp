/*
 * Checks that SignalStats, fed a few samples in two blocks, reports the peak from finite samples
 * only. It also checks that finite samples beyond a magnitude of 1 are counted as clipped and that
 * NaN and infinities are counted apart. RMS must stay finite and, in the second test, be taken
 * over the finite samples alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tools/SignalStats.h"

namespace {

TEST(SignalStats, CountsClippedAndNonFiniteSamplesApartFromThePeak) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::vector<float> samples;
    // Peak is compared exactly as a double, so the largest-float case lists the float maximum's
    // exact double value, and the subnormal 1e-45f counts neither as clipped nor as non-finite.
    double peak;
    long long clipped;
    long long nonFinite;
  } cases[] = {
      {"silence", {0.0f, -0.0f}, 0.0, 0, 0},
      {"full scale is not clipped", {1.0f, -1.0f, 0.5f}, 1.0, 0, 0},
      {"beyond full scale, either sign", {1.5f, -2.0f, 0.25f}, 2.0, 2, 0},
      {"NaN of either sign and infinities", {nan, -nan, inf, -inf, 0.75f}, 0.75, 0, 4},
      {"largest finite and subnormal",
       {std::numeric_limits<float>::max(), 1e-45f},
       3.4028234663852886e38,
       1,
       0},
  };
  for (const auto& c : cases) {
    render::SignalStats stats;
    // Split in two, as blocks arrive.
    const long long half = static_cast<long long>(c.samples.size()) / 2;
    // With five samples half is 2, so the calls take 2 then 3 frames; a two-sample case takes 1
    // and 1.
    stats.Add(c.samples.data(), half);
    stats.Add(c.samples.data() + half, static_cast<long long>(c.samples.size()) - half);
    EXPECT_EQ(stats.Peak(), c.peak) << c.name;
    EXPECT_EQ(stats.Clipped(), c.clipped) << c.name;
    EXPECT_EQ(stats.NonFinite(), c.nonFinite) << c.name;
    EXPECT_TRUE(std::isfinite(stats.Rms())) << c.name;
  }
}

TEST(SignalStats, RmsOfTheFiniteSamples) {
  const std::vector<float> samples = {0.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(),
                                      0.5f, -0.5f, 0.5f};
  render::SignalStats stats;
  stats.Add(samples.data(), static_cast<long long>(samples.size()));
  // The five finite samples give a mean square of 1.25/5 = 0.25 and an RMS of 0.5; counting the
  // NaN as a zero sample would give sqrt(1.25/6) ≈ 0.456 instead.
  EXPECT_DOUBLE_EQ(stats.Rms(), 0.5);
}

}  // namespace
