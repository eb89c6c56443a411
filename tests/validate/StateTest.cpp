// State saved from one instance and loaded into another, and state blocks no
// host should send.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "tests/validate/ValidatorHost.h"

namespace {

std::vector<char> Chunk(FakeHost& host, bool bank) {
  void* data = nullptr;
  const vst::VstIntPtr size = host.Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const char* bytes = static_cast<const char*>(data);
  return std::vector<char>(bytes, bytes + size);
}

vst::VstIntPtr SetChunk(FakeHost& host, bool bank, std::vector<char> block) {
  return host.Dispatch(vst::effSetChunk, bank ? 0 : 1, static_cast<vst::VstIntPtr>(block.size()),
                       block.empty() ? nullptr : block.data());
}

std::vector<float> Parameters(FakeHost& host) {
  std::vector<float> values;
  for (int i = 0; i < host.effect->numParams; ++i) {
    values.push_back(host.effect->getParameter(host.effect, i));
  }
  return values;
}

// Control changes move the sound but not the stored values (the host hears of
// them and records them as automation), so only automation is saved here. The
// pitch section takes the pedal at its control rate, so its first control
// block follows the order of earlier changes: the target starts fresh.
TEST(State, SavedAndLoadedIntoAFreshInstanceSoundsTheSame) {
  const std::vector<float> tone = GuitarTone(24000, 48000.0);
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    for (bool bank : {true, false}) {
      auto source = StartedInstance();
      SetRandomParameters(*source, seed);
      const std::vector<char> saved = Chunk(*source, bank);
      ASSERT_FALSE(saved.empty());
      auto target = StartedInstance();
      ASSERT_EQ(SetChunk(*target, bank, saved), 1);
      EXPECT_EQ(Parameters(*target), Parameters(*source)) << "seed " << seed;
      EXPECT_EQ(RenderReplacing(*target, tone, 512), RenderReplacing(*source, tone, 512))
          << "seed " << seed << (bank ? " bank" : " program");
    }
  }
}

// A block the plug-in cannot read whole is refused and costs the user nothing:
// the values, the sound and the programs stay as they were.
TEST(State, BrokenBlocksLeaveTheSettingsAlone) {
  auto host = StartedInstance();
  SetRandomParameters(*host, 7);
  const std::vector<char> good = Chunk(*host, true);
  ASSERT_EQ(good.size(), 64u);
  const std::vector<float> before = Parameters(*host);
  const std::string program = host->Text(vst::effGetProgramName);

  std::vector<char> truncatedHeader(good.begin(), good.begin() + 6);
  std::vector<char> truncated(good.begin(), good.begin() + 40);
  std::vector<char> lastByteMissing(good.begin(), good.end() - 1);
  std::vector<char> bareShort(good.begin() + 8, good.end() - 8);
  for (const auto& block : {truncatedHeader, truncated, lastByteMissing, bareShort,
                            std::vector<char>(1, 'x'), std::vector<char>()}) {
    for (bool bank : {true, false}) {
      EXPECT_EQ(SetChunk(*host, bank, block), 0) << block.size() << " bytes";
      EXPECT_EQ(Parameters(*host), before) << block.size() << " bytes";
      EXPECT_EQ(Chunk(*host, true), good) << block.size() << " bytes";
    }
  }
  EXPECT_EQ(host->Text(vst::effGetProgramName), program);

  // A value that is no number at all refuses the block; values no parameter
  // can take are clamped, never kept.
  std::vector<char> wild = good;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  double values[] = {nan, 1e300, -1e300, std::numeric_limits<double>::infinity(), 7.5, -0.0, 2.0};
  std::memcpy(wild.data() + 8, values, sizeof values);
  EXPECT_EQ(SetChunk(*host, true, wild), 0);
  EXPECT_EQ(Parameters(*host), before);
  values[0] = -7.0;
  values[3] = 1e10;
  std::memcpy(wild.data() + 8, values, sizeof values);
  EXPECT_EQ(SetChunk(*host, true, wild), 1);
  for (float v : Parameters(*host)) EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << v;
  EXPECT_TRUE(AllFiniteWithin(RenderReplacing(*host, GuitarTone(4096, 48000.0), 512), 8.0f));
}

}  // namespace
