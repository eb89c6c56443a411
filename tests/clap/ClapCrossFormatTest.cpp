// The CLAP module beside the VST 2.4 module and the LV2 bundle of the same
// pedal: states carry over between them byte for byte, and the CLAP plug-in
// sounds like the VST module sample for sample, with parameter changes and
// MIDI control changes at their frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/support/FakeHost.h"
#include "tools/HostPlatform.h"

namespace claptest {
namespace {

constexpr size_t kFrames = 24000;  // half a second

lv2test::Stereo ToLv2(const Stereo& s) {
  return {s.left, s.right};
}

Stereo FromLv2(const lv2test::Stereo& s) {
  return {s.left, s.right};
}

Stereo Signal(size_t frames) {
  return FromLv2(lv2test::TestSignal(frames));
}

void ApplySetting(lv2test::VstInstance& vst) {
  for (const Setting& s : kSetting) {
    vst.SetParameter(static_cast<int>(s.id),
                     s.id == kMode ? static_cast<float>(s.plain / (kModes - 1)) : s.normalized);
  }
}

bool SameSamples(const Stereo& a, const Stereo& b) {
  return a.left == b.left && a.right == b.right;
}

Stereo Slice(const Stereo& s, size_t from, size_t count) {
  const auto begin = static_cast<ptrdiff_t>(from);
  const auto end = static_cast<ptrdiff_t>(from + count);
  return {{s.left.begin() + begin, s.left.begin() + end},
          {s.right.begin() + begin, s.right.begin() + end}};
}

void Append(Stereo& to, const Stereo& more) {
  to.left.insert(to.left.end(), more.left.begin(), more.left.end());
  to.right.insert(to.right.end(), more.right.begin(), more.right.end());
}

TEST(ClapState, SettingsCarryOverFromAndToVstAndLv2) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  plugin.events.AddSetting();
  plugin.Flush(plugin.events);
  const std::vector<uint8_t> saved = plugin.Save();

  lv2test::VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  ASSERT_TRUE(vst.SetChunk(saved, false));
  EXPECT_EQ(vst.GetChunk(false), saved);

  lv2test::Features features;
  lv2test::Lv2Instance lv2(features);
  ASSERT_TRUE(lv2.Valid());
  ASSERT_EQ(lv2.Restore(saved, lv2.ChunkType()), LV2_STATE_SUCCESS);
  EXPECT_EQ(lv2.Save(), saved);

  // The other way: a VST setting loads in the CLAP plug-in.
  lv2test::VstInstance source;
  ApplySetting(source);
  Instance loaded;
  ASSERT_TRUE(loaded.Load(source.GetChunk(false)));
  EXPECT_EQ(loaded.Save(), source.GetChunk(false));
  EXPECT_EQ(loaded.Values(), plugin.Values());
}

TEST(ClapProcess, SoundsLikeTheVstModuleSampleForSample) {
  const Stereo input = Signal(kFrames);
  lv2test::VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  ApplySetting(vst);
  const Stereo expected = FromLv2(vst.Process(ToLv2(input), 512));

  for (uint32_t block : {1u, 17u, 512u, 4096u}) {
    Instance plugin;
    ASSERT_TRUE(plugin.Valid());
    ASSERT_TRUE(plugin.Activate());
    plugin.events.AddSetting();
    const Stereo got = plugin.Process(block == 1 ? Slice(input, 0, 2000) : input, block);
    const Stereo want = block == 1 ? Slice(expected, 0, 2000) : expected;
    EXPECT_TRUE(SameSamples(got, want)) << block << "-frame blocks";
  }
}

TEST(ClapProcess, ParameterChangesTakeEffectAtTheirFrame) {
  const Stereo input = Signal(4096);
  constexpr uint32_t kAt = 1000;
  // The VST module given the change between two calls, at the frame.
  lv2test::VstInstance vst;
  ApplySetting(vst);
  Stereo expected = FromLv2(vst.Process(ToLv2(Slice(input, 0, kAt)), kAt));
  vst.SetParameter(0, 0.25f);
  vst.SetParameter(kMode, static_cast<float>(10.0 / 13.0));
  Append(expected, FromLv2(vst.Process(ToLv2(Slice(input, kAt, 4096 - kAt)), 4096)));

  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  plugin.events.AddSetting();
  plugin.events.AddParam(kAt, 0, 0.25);
  plugin.events.AddParam(kAt, kMode, 10.0);
  EXPECT_TRUE(SameSamples(plugin.Process(input, 4096), expected));
  EXPECT_EQ(plugin.Value(kMode), 10.0);
  EXPECT_TRUE(plugin.output.events.empty());
}

TEST(ClapProcess, ControlChangesActAtTheirFrameAndAreReportedUnrecorded) {
  const Stereo input = Signal(4096);
  // Level (controller 7) and the drive switch (controller 13).
  lv2test::VstInstance vst;
  ApplySetting(vst);
  vst.SendMidi({{0xB0, 7, 32}, {0xB3, 13, 0}}, 300);
  const Stereo expected = FromLv2(vst.Process(ToLv2(input), 4096));

  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  plugin.events.AddSetting();
  plugin.events.AddMidi(0, 0xB0, 7, 32);
  plugin.events.AddMidi(300, 0xB3, 13, 0);
  EXPECT_TRUE(SameSamples(plugin.Process(input, 4096), expected));
  EXPECT_EQ(plugin.Value(5), 0.0);

  std::vector<std::pair<uint32_t, clap::Id>> values;
  for (const OutEvent& e : plugin.output.events) {
    if (e.type != clap::kEventParamValue) continue;
    EXPECT_EQ(e.flags & clap::kEventDontRecord, clap::kEventDontRecord);
    values.emplace_back(e.time, e.paramId);
  }
  EXPECT_EQ(values, (std::vector<std::pair<uint32_t, clap::Id>>{{0, 0}, {300, 5}}));
}

// The mono plug-in against the VST module given one channel each way: the
// right input plays no part in either.
TEST(ClapProcess, MonoSoundsLikeTheVstModuleInMono) {
  const Stereo input = Signal(kFrames);
  std::string error;
  const std::unique_ptr<render::PluginModule> module =
      render::LoadPluginModule(CORVALENT_MODULE_PATH, error);
  ASSERT_NE(module, nullptr) << error;
  FakeHost vst(module->EntryPoint());
  vst.Start(kSampleRate, 512);
  vst.Dispatch(vst::effMainsChanged, 0, 0);
  vst::VstSpeakerArrangement monoIn{};
  vst::VstSpeakerArrangement monoOut{};
  monoIn.numChannels = monoOut.numChannels = 1;
  ASSERT_EQ(vst.Dispatch(vst::effSetSpeakerArrangement, 0,
                         reinterpret_cast<vst::VstIntPtr>(&monoIn), &monoOut),
            1);
  vst.Dispatch(vst::effMainsChanged, 0, 1);
  for (const Setting& s : kSetting) {
    vst.effect->setParameter(
        vst.effect, static_cast<vst::VstInt32>(s.id),
        s.id == kMode ? static_cast<float>(s.plain / (kModes - 1)) : s.normalized);
  }
  std::vector<float> expected(kFrames);
  for (size_t done = 0; done < kFrames; done += 512) {
    float* ins[1] = {const_cast<float*>(input.left.data()) + done};
    float* outs[1] = {expected.data() + done};
    vst.effect->processReplacing(vst.effect, ins, outs,
                                 static_cast<vst::VstInt32>(std::min<size_t>(512, kFrames - done)));
  }

  for (uint32_t block : {17u, 512u, 4096u}) {
    Instance mono({}, kMonoId);
    ASSERT_TRUE(mono.Valid());
    ASSERT_TRUE(mono.Activate());
    mono.events.AddSetting();
    EXPECT_EQ(mono.Process(input, block).left, expected) << block << "-frame blocks";
  }
}

// The audio thread processes with automation while the main thread reads
// values and saves and loads states: each load arrives whole, and the last
// one stands once the audio thread stops.
}  // namespace
}  // namespace claptest
