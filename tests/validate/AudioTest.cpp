// Audio as hosts deliver it: any block size, any rate, rate changes between
// blocks, broken samples and long silences.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "tests/validate/ValidatorHost.h"

namespace {

constexpr double kRate = 48000.0;

// A tone rendered with both sections on, in blocks from nextBlock, after the
// host announced announcedBlock frames.
std::vector<float> RenderTone(int announcedBlock, const std::function<int()>& nextBlock) {
  auto host = StartedInstance(kRate, announcedBlock);
  SetBothSectionsOn(*host);
  return RenderReplacing(*host, GuitarTone(20000, kRate), nextBlock);
}

// How a block is cut must not change a single sample: every size from 1 to 64,
// powers of two up to 8192, random sizes changing from call to call, and
// blocks far beyond the announced size.
TEST(BlockSizes, AnyPartitionGivesTheSameSamples) {
  const std::vector<float> reference = RenderTone(1024, [] { return 1024; });
  ASSERT_TRUE(AllFiniteWithin(reference, 8.0f));
  for (int block = 1; block <= 64; ++block) {
    ASSERT_EQ(RenderTone(1024, [block] { return block; }), reference) << "block " << block;
  }
  for (int block = 128; block <= 8192; block *= 2) {
    ASSERT_EQ(RenderTone(8192, [block] { return block; }), reference) << "block " << block;
  }
  std::mt19937 random(12);
  std::uniform_int_distribution<int> size(1, 8192);
  EXPECT_EQ(RenderTone(8192, [&] { return size(random); }), reference) << "random sizes";
  EXPECT_EQ(RenderTone(64, [] { return 8192; }), reference) << "blocks beyond the announced 64";
}

TEST(SampleRates, EveryRateFrom8kTo384kGivesBoundedSound) {
  for (double rate : {8000.0, 11025.0, 16000.0, 22050.0, 32000.0, 44100.0, 48000.0, 88200.0,
                      96000.0, 176400.0, 192000.0, 352800.0, 384000.0}) {
    auto host = StartedInstance(rate, 512);
    SetBothSectionsOn(*host);
    const std::vector<float> out =
        RenderReplacing(*host, GuitarTone(static_cast<size_t>(rate / 4), rate), 512);
    EXPECT_TRUE(AllFiniteWithin(out, 8.0f)) << rate;
    float peak = 0.0f;
    for (float x : out) peak = std::fmax(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f) << "silent at " << rate;
  }
}

TEST(SampleRates, RateChangesBetweenBlocksStayBounded) {
  auto host = StartedInstance(44100.0, 256);
  SetBothSectionsOn(*host);
  const std::vector<float> tone = GuitarTone(256, 44100.0);
  const double rates[] = {44100.0, 8000.0,   384000.0, 96000.0, 22050.0,
                          0.0,     -48000.0, 1e12,     48000.0};
  for (int round = 0; round < 3; ++round) {
    for (double rate : rates) {
      host->Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
      if (round == 1) host->Dispatch(vst::effMainsChanged, 0, 1);
      ASSERT_TRUE(AllFiniteWithin(RenderReplacing(*host, tone, 256), 8.0f)) << rate;
    }
  }
}

// One block of broken samples, then good input: the block after one good block
// sounds as it would had the broken block been silence.
TEST(BadInput, RecoversWithinOneBlockOfGoodInput) {
  constexpr int kBlock = 512;
  struct Case {
    const char* name;
    float value;
  };
  const Case cases[] = {
      {"NaN", std::numeric_limits<float>::quiet_NaN()},
      {"+infinity", std::numeric_limits<float>::infinity()},
      {"-infinity", -std::numeric_limits<float>::infinity()},
      {"1e30", 1e30f},
      {"-1e30", -1e30f},
      {"largest float", std::numeric_limits<float>::max()},
  };
  const std::vector<float> good = GuitarTone(2 * kBlock, kRate);
  const std::vector<float> firstGood(good.begin(), good.begin() + kBlock);
  const std::vector<float> secondGood(good.begin() + kBlock, good.end());
  for (const Case& c : cases) {
    auto host = StartedInstance(kRate, kBlock);
    auto clean = StartedInstance(kRate, kBlock);
    SetBothSectionsOn(*host);
    SetBothSectionsOn(*clean);
    std::vector<float> broken(kBlock, 0.0f);
    for (int i = 0; i < kBlock; i += 7) broken[static_cast<size_t>(i)] = c.value;
    const std::vector<float> silence(kBlock, 0.0f);
    RenderReplacing(*host, broken, kBlock);
    RenderReplacing(*clean, silence, kBlock);
    EXPECT_TRUE(AllFiniteWithin(RenderReplacing(*host, firstGood, kBlock), 8.0f)) << c.name;
    RenderReplacing(*clean, firstGood, kBlock);
    const std::vector<float> after = RenderReplacing(*host, secondGood, kBlock);
    const std::vector<float> expected = RenderReplacing(*clean, secondGood, kBlock);
    ASSERT_TRUE(AllFiniteWithin(after, 8.0f)) << c.name;
    float worst = 0.0f;
    for (size_t i = 0; i < after.size(); ++i)
      worst = std::fmax(worst, std::fabs(after[i] - expected[i]));
    EXPECT_LT(worst, 1e-3f) << c.name;
  }
}

// After a note, silence in gives a tail that dies away into exact silence or
// into the filters' tiny offset, and never passes through subnormal numbers.
TEST(Silence, GivesSilenceOrADecayingTail) {
  for (bool drive : {false, true}) {
    auto host = StartedInstance(kRate, 1024);
    SetBothSectionsOn(*host);
    host->effect->setParameter(host->effect, 5, drive ? 1.0f : 0.0f);
    RenderReplacing(*host, GuitarTone(24000, kRate), 1024);
    const std::vector<float> tail =
        RenderReplacing(*host, std::vector<float>(5 * 48000, 0.0f), 1024);
    ASSERT_TRUE(AllFiniteWithin(tail, 8.0f));
    for (float x : tail) ASSERT_NE(std::fpclassify(x), FP_SUBNORMAL) << "drive " << drive;
    float lastSecond = 0.0f;
    for (size_t i = tail.size() - 48000; i < tail.size(); ++i)
      lastSecond = std::fmax(lastSecond, std::fabs(tail[i]));
    EXPECT_LT(lastSecond, 1e-6f) << "drive " << drive;
  }
  // Never having heard a note, only the filters' offset against denormals comes out.
  auto fresh = StartedInstance(kRate, 1024);
  const std::vector<float> out = RenderReplacing(*fresh, std::vector<float>(48000, 0.0f), 1024);
  EXPECT_TRUE(AllFiniteWithin(out, 1e-15f));
}

}  // namespace
