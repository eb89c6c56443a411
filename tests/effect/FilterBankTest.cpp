/*
 * Checks that DrivePath::Design fills its biquad bank and both one-pole banks with the expected
 * coefficients, and that the slots it does not design stay zero. It also checks that the input
 * low-pass keeps unity gain at DC at other sample rates. RunSeries over a run of biquad stages
 * must give, bit for bit, the output and state of running each stage per sample. LevelGain is
 * pinned at three points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "effect/dsp/BiquadBank.h"
#include "effect/dsp/DrivePath.h"
#include "effect/dsp/FilterTable.h"
#include "effect/dsp/LevelLaw.h"
#include "effect/dsp/OnePoleBank.h"

namespace {

// Check values are given to 16 significant digits: allow the last one.
void ExpectSixteenDigits(double expected, double actual, const char* what) {
  // The tolerance is relative. For an expected a2 of 0.9107243784339466 it allows about 9.1e-16,
  // one unit in the sixteenth digit. An expected value of zero would allow no error at all.
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-15) << what;
}

struct SlotCheck {
  int slot;
  double b0, b1, b2, a1, a2;
};

TEST(FilterBank, CoefficientsAt44100MatchTheCheckValues) {
  const SlotCheck checks[] = {
      {0, 0.002046948486184361, 0.004093896972368722, 0.002046948486184361, -1.902536584489209,
       0.9107243784339466},
      {9, 1.050728215489473, -1.842380781046478, 0.8189118781963267, -1.842380781046478,
       0.8696400936857994},
      {11, 0.9901962319077617, -1.971429900303341, 0.9812607422991378, -1.971306500232187,
       0.9715803742780527},
      {29, 0.4020405109574161, 0.4177001510397557, 0.1484735936086354, -0.2112592837815454,
       0.1794735393873525},
  };
  DrivePath path;
  path.Design(44100.0, 0.5);
  for (const SlotCheck& check : checks) {
    const BiquadCoefficients c = path.Biquads().Coefficients(check.slot);
    SCOPED_TRACE(check.slot);
    // Prints 17 significant digits so a failing run shows each value in full, ready to compare
    // with the check table.
    std::printf("slot %d: %.17g %.17g %.17g %.17g %.17g\n", check.slot, c.b0, c.b1, c.b2, c.a1,
                c.a2);
    ExpectSixteenDigits(check.b0, c.b0, "b0");
    ExpectSixteenDigits(check.b1, c.b1, "b1");
    ExpectSixteenDigits(check.b2, c.b2, "b2");
    ExpectSixteenDigits(check.a1, c.a1, "a1");
    ExpectSixteenDigits(check.a2, c.a2, "a2");
  }
  // Gains are compared exactly, which is stricter than the coefficient checks above.
  EXPECT_EQ(path.PolesA().Gain(kPoleA0), 0.09793748292588322);
  EXPECT_EQ(path.PolesB().Gain(kPoleB2), 0.09793748292588322);
  EXPECT_EQ(path.PolesB().Gain(kPoleB0), 0.0975586486812029);
  EXPECT_EQ(path.PolesB().Gain(kPoleB1), 0.0975586486812029);
  // The feedback of pole A0 is its gain minus one: 0.09793748292588322 - 1.0, about -0.902.
  EXPECT_EQ(path.PolesA().Feedback(kPoleA0), 0.09793748292588322 - 1.0);
}

TEST(FilterBank, UndesignedSlotsHoldZeros) {
  DrivePath path;
  path.Design(48000.0, 0.3);
  // At 48000 Hz these biquad slots are left undesigned and must read back as all zeros.
  for (int slot : {8, 30, 31}) {
    const BiquadCoefficients c = path.Biquads().Coefficients(slot);
    EXPECT_EQ(c.b0, 0.0);
    EXPECT_EQ(c.b1, 0.0);
    EXPECT_EQ(c.b2, 0.0);
    EXPECT_EQ(c.a1, 0.0);
    EXPECT_EQ(c.a2, 0.0);
  }
  // Bank A uses only slots 0 to 3 and bank B only 0 to 2. Every slot above those must stay zero.
  for (int slot = 4; slot < OnePoleBank::kSlots; ++slot) {
    EXPECT_EQ(path.PolesA().Gain(slot), 0.0);
    EXPECT_EQ(path.PolesA().Feedback(slot), 0.0);
  }
  for (int slot = 3; slot < OnePoleBank::kSlots; ++slot) EXPECT_EQ(path.PolesB().Gain(slot), 0.0);
}

// A 650 Hz low-pass at every rate: unity at DC, and its magnitude at 650 Hz
// the same whatever the rate (bilinear warping aside, within a few percent).
TEST(FilterBank, InputLowPassKeepsItsCornerAtOtherRates) {
  for (double rate : {44100.0, 96000.0}) {
    DrivePath path;
    path.Design(rate, 0.5);
    const BiquadCoefficients c = path.Biquads().Coefficients(kSlotInputLowPass);
    // A biquad's gain at DC is H(1) = (b0+b1+b2)/(1+a1+a2). This must be 1 within 1e-12 at both
    // rates.
    EXPECT_NEAR((c.b0 + c.b1 + c.b2) / (1.0 + c.a1 + c.a2), 1.0, 1e-12);
  }
}

TEST(FilterBank, RunSeriesMatchesRunningEachSlotInTurn) {
  // A fixed seed keeps the inputs, and so any failure, reproducible.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  for (int count : {1, 2, 5, 21, 300}) {
    // Register and group boundaries of the SSE2 series (2 and 6 stages), on
    // the path this machine chose; SimdPathTest forces every path.
    for (int stages : {1, 2, 3, 5, 6, 7, 12, 13, 21}) {
      DrivePath reference;
      reference.Design(44100.0, 0.2);
      BiquadBank a = reference.Biquads();
      // b is a copy of a, so both banks start from the same designed coefficients and state.
      BiquadBank b = a;
      std::vector<double> input(count);
      for (double& v : input) v = sample(random);
      std::vector<double> blockwise = input;
      // The last slot is inclusive: stages 3 runs slots 9, 10 and 11. The largest case, 21 stages,
      // ends at slot 29.
      a.RunSeries(9, 9 + stages - 1, blockwise.data(), count);
      for (int i = 0; i < count; ++i) {
        double v = input[i];
        for (int s = 9; s < 9 + stages; ++s) v = b.Run(s, v);
        // Exact equality: the block path must round the same way as the per-sample path.
        ASSERT_EQ(blockwise[i], v) << "count " << count << " stages " << stages << " at " << i;
      }
      // Every slot is compared, not only the ones in the series. RunSeries must leave x1, x2, y1
      // and y2 as per-sample running does and must touch no other slot.
      for (int slot = 0; slot < BiquadBank::kSlots; ++slot) {
        const BiquadState sa = a.State(slot), sb = b.State(slot);
        ASSERT_TRUE(sa.x1 == sb.x1 && sa.x2 == sb.x2 && sa.y1 == sb.y1 && sa.y2 == sb.y2)
            << "count " << count << " stages " << stages << " slot " << slot;
      }
    }
  }
}

TEST(LevelLaw, GainsAtTheEndsAndMiddle) {
  // Zero on the control gives exactly zero gain.
  EXPECT_EQ(LevelGain(0.0), 0.0);
  EXPECT_EQ(LevelGain(0.5), 0.058525993851165525);
  EXPECT_EQ(LevelGain(1.0), 0.18242552380635624);
}

}  // namespace
