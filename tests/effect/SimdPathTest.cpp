// Every instruction set the machine runs, forced in turn, against the plain
// per-sample code: the same bits for outputs and filter states, over block
// lengths 1 to 300, drive and tone changes, and sample-rate changes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "effect/dsp/DrivePath.h"
#include "effect/dsp/FilterTable.h"
#include "effect/dsp/LevelLaw.h"
#include "effect/dsp/SimdPath.h"
#include "tests/effect/ForcedSimdPath.h"

namespace {

bool SameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

::testing::AssertionResult SameStates(const DrivePath& a, const DrivePath& b) {
  for (int slot = 0; slot < BiquadBank::kSlots; ++slot) {
    const BiquadState sa = a.Biquads().State(slot), sb = b.Biquads().State(slot);
    if (!SameBits(sa.x1, sb.x1) || !SameBits(sa.x2, sb.x2) || !SameBits(sa.y1, sb.y1) ||
        !SameBits(sa.y2, sb.y2)) {
      return ::testing::AssertionFailure() << "biquad slot " << slot;
    }
  }
  for (int slot = 0; slot < OnePoleBank::kSlots; ++slot) {
    if (!SameBits(a.PolesA().State(slot), b.PolesA().State(slot)) ||
        !SameBits(a.PolesB().State(slot), b.PolesB().State(slot))) {
      return ::testing::AssertionFailure() << "one-pole slot " << slot;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(SimdPaths, ForcingAPathTheMachineLacksChangesNothing) {
  const SimdPath chosen = ActiveSimdPath();
  EXPECT_TRUE(SimdPathSupported(SimdPath::kSse2));
  EXPECT_FALSE(ForceSimdPath(static_cast<SimdPath>(kSimdPaths)));
  for (SimdPath path : {SimdPath::kAvx2, SimdPath::kAvx512}) {
    if (!SimdPathSupported(path)) {
      EXPECT_FALSE(ForceSimdPath(path));
    }
  }
  EXPECT_EQ(ActiveSimdPath(), chosen);
}

// A bank with all 32 slots designed (the tone and voicing designs repeated),
// so that series of every length up to 32 run real filters.
BiquadBank EverySlotDesigned() {
  DrivePath designed;
  designed.Design(44100.0, 0.2);
  BiquadBank bank;
  for (int slot = 0; slot < BiquadBank::kSlots; ++slot) {
    bank.SetCoefficients(slot, designed.Biquads().Coefficients(kSlotToneLow + slot % 21));
  }
  return bank;
}

TEST(SimdPaths, SeriesMatchesSlotBySlotOnEveryPath) {
  struct Case {
    int first;
    int stages;
  };
  // Boundaries of the registers (2, 4 or 8 stages) and of the groups
  // (6, 8 or 24 stages), and the tone and voicing series itself.
  const Case cases[] = {{0, 1},  {3, 2},  {0, 3},  {5, 4},  {0, 5},  {1, 6},
                        {0, 7},  {0, 8},  {2, 9},  {0, 12}, {0, 13}, {0, 16},
                        {4, 17}, {9, 21}, {0, 24}, {7, 25}, {0, 32}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> sample(-1.0, 1.0);
  const BiquadBank designed = EverySlotDesigned();
  for (SimdPath path : SupportedPaths()) {
    const ForcedPath forced(path);
    for (const Case& c : cases) {
      BiquadBank series = designed, reference = designed;
      // Every block length from 1 to 300 for the real series, a spread for the others.
      const int longest = c.stages == 21 ? 300 : 40;
      for (int count = 1; count <= longest; count += c.stages == 21 ? 1 : 3) {
        std::vector<double> block(count);
        for (double& v : block) v = sample(random);
        std::vector<double> expected = block;
        for (double& v : expected) {
          for (int slot = c.first; slot < c.first + c.stages; ++slot) v = reference.Run(slot, v);
        }
        series.RunSeries(c.first, c.first + c.stages - 1, block.data(), count);
        for (int i = 0; i < count; ++i) {
          ASSERT_TRUE(SameBits(block[i], expected[i]))
              << SimdPathName(path) << " slots " << c.first << "+" << c.stages << " block " << count
              << " at " << i;
        }
        for (int slot = 0; slot < BiquadBank::kSlots; ++slot) {
          const BiquadState a = series.State(slot), b = reference.State(slot);
          ASSERT_TRUE(SameBits(a.x1, b.x1) && SameBits(a.x2, b.x2) && SameBits(a.y1, b.y1) &&
                      SameBits(a.y2, b.y2))
              << SimdPathName(path) << " slots " << c.first << "+" << c.stages << " block " << count
              << " state of slot " << slot;
        }
      }
    }
  }
}

// Loud passages that keep the clips on their rails, quiet ones on the curve,
// silence, where the offsets alone run through the branches, and signals so
// faint that the clips' factor only just differs from 1 (around 2^-56).
std::vector<double> GuitarLikeInput(int length) {
  const double levels[] = {0.9, 0.01, 0.2, 0.0, 1e-14, 1e-17};
  std::mt19937 random(3);
  std::uniform_real_distribution<double> noise(-1.0, 1.0);
  std::vector<double> input(length);
  for (int i = 0; i < length; ++i) {
    const double level = levels[(i / 2500) % std::size(levels)];
    input[i] = level * (0.7 * std::sin(i * 0.031) + 0.3 * noise(random));
  }
  return input;
}

TEST(SimdPaths, DrivePathMatchesPerSampleOnEveryPathAcrossBlocksAndRates) {
  struct Setting {
    double rate, drive, tone, level;
  };
  // Drive 0 silences the band branch's gain; each rate change clears the states.
  const Setting settings[] = {{44100.0, 0.7, 0.3, 0.6},
                              {44100.0, 0.0, 0.9, 1.0},
                              {48000.0, 1.0, 0.0, 0.5},
                              {96000.0, 0.4, 0.5, 0.8},
                              {44100.5, 0.5, 0.5, 0.5}};
  // Every block length from 1 to 300 once: 45150 samples.
  const std::vector<double> input = GuitarLikeInput(300 * 301 / 2);
  for (SimdPath path : SupportedPaths()) {
    const ForcedPath forced(path);
    DrivePath block, reference;
    size_t at = 0;
    for (int length = 1; length <= 300; ++length) {
      const Setting& s = settings[(length - 1) / 60];
      if ((length - 1) % 60 == 0) {
        for (DrivePath* p : {&block, &reference}) {
          if (length == 1 || s.rate != settings[(length - 2) / 60].rate) p->Design(s.rate, s.tone);
          p->SetTone(s.tone, s.rate);
          p->SetDriveAmount(s.drive);
          p->SetLevelGain(LevelGain(s.level));
        }
      }
      std::vector<double> out(input.begin() + at, input.begin() + at + length);
      block.ProcessBlock(out.data(), length);
      for (int i = 0; i < length; ++i) {
        const double expected = reference.ProcessSample(input[at + i]);
        ASSERT_TRUE(SameBits(out[i], expected))
            << SimdPathName(path) << " block of " << length << " at " << i << ": " << out[i]
            << " against " << expected;
      }
      at += length;
    }
    EXPECT_TRUE(SameStates(block, reference)) << SimdPathName(path);
  }
}

TEST(SimdPaths, ImpulseGivesTheCheckSamplesOnEveryPath) {
  const double expected[] = {0.008343128572473569, 0.023657835206819897, 0.04074488724489803,
                             0.06515412208752686};
  for (SimdPath path : SupportedPaths()) {
    const ForcedPath forced(path);
    DrivePath drive;
    drive.Design(44100.0, 0.5);
    drive.SetDriveAmount(0.5);
    drive.SetLevelGain(LevelGain(0.5));
    double block[4] = {0.5, 0.0, 0.0, 0.0};
    drive.ProcessBlock(block, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(block[i], expected[i]) << SimdPathName(path) << " " << i;
  }
}

}  // namespace
