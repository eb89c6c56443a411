/*
 * Checks the pitch engine and its mode table. ComputePitchMapping is tested for window rates,
 * depths and directions per mode and pedal. Reset is tested for how it sizes the delay line and
 * control block. Further tests cover the depth ramp and pedal clamping. Process over arbitrary
 * block lengths must give the exact bits of per-sample stepping on every SIMD path the machine
 * supports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "effect/dsp/PitchEngine.h"
#include "effect/dsp/PitchMapping.h"
#include "tests/effect/ForcedSimdPath.h"

namespace {

// Values are compared exactly. The tap speed is 1 − direction × depth × rate. For mode 10 that is
// 1 + 0.0833… × 12 = 2, an octave up; for mode 11 it is 1 − 0.25 × 3 = 0.25, two octaves down.
TEST(PitchMapping, FullPedalDepths) {
  PitchMapping m;
  ASSERT_TRUE(ComputePitchMapping(10, 1.0, 44100.0, m));
  EXPECT_EQ(m.windowRateHz, 12.0);
  EXPECT_EQ(m.targetDepth, 0.0833333334101738);
  EXPECT_EQ(m.direction, -1.0);
  ASSERT_TRUE(ComputePitchMapping(11, 1.0, 44100.0, m));
  EXPECT_EQ(m.windowRateHz, 3.0);
  EXPECT_EQ(m.targetDepth, 0.2500000000768404);
  EXPECT_EQ(m.direction, 1.0);
  EXPECT_EQ(m.phaseIncrement, 3.0 / 44100.0);
  EXPECT_EQ(m.doubleIncrement, 2.0 * (3.0 / 44100.0));
}

TEST(PitchMapping, WindowRatesAndUnisonEnds) {
  PitchMapping m;
  ASSERT_TRUE(ComputePitchMapping(9, 1.0, 48000.0, m));
  EXPECT_EQ(m.windowRateHz, 22.5);
  // With the pedal at zero, modes 0 and 12 give zero depth, that is unison. Mode 12's window rate
  // also moves with the pedal: 6 Hz at 0, 4 Hz at 1.
  ASSERT_TRUE(ComputePitchMapping(0, 0.5, 48000.0, m));
  EXPECT_EQ(m.targetDepth, 0.0);
  EXPECT_EQ(m.direction, -1.0);
  ASSERT_TRUE(ComputePitchMapping(12, 0.0, 48000.0, m));
  EXPECT_EQ(m.targetDepth, 0.0);
  EXPECT_EQ(m.windowRateHz, 6.0);
  ASSERT_TRUE(ComputePitchMapping(12, 1.0, 48000.0, m));
  EXPECT_EQ(m.windowRateHz, 4.0);
}

TEST(PitchMapping, ModesOutsideTheTableChangeNothing) {
  PitchMapping m;
  // This sentinel shows that a refused mode leaves the whole mapping untouched.
  m.windowRateHz = 123.0;
  EXPECT_FALSE(ComputePitchMapping(14, 1.0, 44100.0, m));
  EXPECT_FALSE(ComputePitchMapping(-1, 1.0, 44100.0, m));
  EXPECT_EQ(m.windowRateHz, 123.0);
}

TEST(PitchEngine, ResetSizesTheLineAndControlBlock) {
  struct Case {
    int rate;
    int block;
  };
  // The expected blocks equal the rate / 32 rounded down: 44100 / 32 = 1378.125 gives 1378, and 32
  // gives a one-sample block.
  for (const Case c : {Case{44100, 1378}, Case{48000, 1500}, Case{32, 1}}) {
    PitchEngine engine;
    ASSERT_TRUE(engine.Reset(c.rate));
    EXPECT_EQ(engine.DelaySamples(), c.rate);
    EXPECT_EQ(engine.ControlBlockSamples(), c.block);
  }
  PitchEngine engine;
  // Rates below 32 are refused, and a failed Reset leaves the engine not Ready.
  EXPECT_FALSE(engine.Reset(31));
  EXPECT_FALSE(engine.Reset(0));
  EXPECT_FALSE(engine.Ready());
}

// The depth stays 0 for one control block, then ramps linearly to the target
// over the next one, with no overshoot.
TEST(PitchEngine, DepthRampsOverOneControlBlock) {
  PitchEngine engine;
  ASSERT_TRUE(engine.Reset(44100));
  engine.SetSampleRate(44100.0);
  engine.SelectMode(11);
  engine.SetPedal(1.0);
  // 1378 is the control block at 44100 Hz, so this covers exactly the first block, during which
  // the depth holds at 0.
  for (int i = 0; i < 1378; ++i) engine.StepNearest(0.0, 0.0);
  EXPECT_EQ(engine.Depth(), 0.0);
  double previous = 0.0;
  for (int i = 0; i < 1378; ++i) {
    engine.StepNearest(0.0, 0.0);
    ASSERT_GT(engine.Depth(), previous);
    previous = engine.Depth();
  }
  // Near rather than equal, because the linear ramp accumulates rounding.
  EXPECT_NEAR(engine.Depth(), 0.2500000000768404, 1e-14);
  for (int i = 0; i < 3000; ++i) engine.StepNearest(0.0, 0.0);
  EXPECT_NEAR(engine.Depth(), 0.2500000000768404, 1e-14);
}

// Blocks of every length from 1 to 300 split the control blocks and the
// kernels' runs anywhere; the pedal moves between blocks (ramping the depth
// down to zero, where the taps reach the far end of the line) and the rate
// changes halfway. Every tenth input is a negative zero, whose sign the far
// end's interpolation keeps only with the right neighbour.
template <bool kInterpolate>
void ExpectBlocksMatchSingleSteps(int mode, SimdPath path) {
  PitchEngine single, blocks;
  std::mt19937 random(static_cast<unsigned>(mode));
  std::uniform_real_distribution<double> uniform(-0.5, 0.5);
  int drawn = 0;
  // drawn is shared by x and dry, so the negative zero falls on either field, depending on the
  // count.
  const auto sample = [&](std::mt19937& r) { return ++drawn % 10 == 0 ? -0.0 : uniform(r); };
  for (double rate : {44100.0, 8000.0}) {
    for (PitchEngine* e : {&single, &blocks}) {
      ASSERT_TRUE(e->Reset(static_cast<int>(rate)));
      e->SetSampleRate(rate);
      e->SelectMode(mode);
    }
    for (int length = 1; length <= 300; ++length) {
      // The pedal cycles through 0, 1/6, …, 1 as the length grows, moving the depth both ways.
      const double pedal = (length % 7) / 6.0;
      single.SetPedal(pedal);
      blocks.SetPedal(pedal);
      std::vector<PitchFrame> in(length);
      for (PitchFrame& f : in) f = {sample(random), sample(random)};
      std::vector<double> expected(length), out(length);
      for (int i = 0; i < length; ++i) {
        expected[i] = kInterpolate ? single.StepInterpolating(in[i].x, in[i].dry)
                                   : single.StepNearest(in[i].x, in[i].dry);
      }
      blocks.Process<kInterpolate>(
          length, [&in](int i) { return in[i]; }, [&out](int i, double y) { out[i] = y; });
      // memcmp compares bits, so a +0.0 where −0.0 is expected counts as a mismatch.
      ASSERT_EQ(std::memcmp(out.data(), expected.data(), sizeof(double) * out.size()), 0)
          << SimdPathName(path) << " mode " << mode << " rate " << rate << " block " << length;
    }
  }
}

TEST(PitchEngine, BlocksGiveTheBitsOfSingleStepsOnEveryPath) {
  for (SimdPath path : SupportedPaths()) {
    const ForcedPath forced(path);
    for (int mode : {0, 4, 9, 11, 13}) {
      ExpectBlocksMatchSingleSteps<true>(mode, path);
      ExpectBlocksMatchSingleSteps<false>(mode, path);
    }
  }
}

TEST(PitchEngine, PedalIsClampedAndNaNCountsAsZero) {
  PitchEngine engine;
  engine.SetPedal(std::nan(""));
  // NaN becomes 0, and other values are clamped to 0..1.
  EXPECT_EQ(engine.Pedal(), 0.0);
  engine.SetPedal(-3.0);
  EXPECT_EQ(engine.Pedal(), 0.0);
  engine.SetPedal(7.0);
  EXPECT_EQ(engine.Pedal(), 1.0);
}

}  // namespace
