// The CLAP module driven through clap_entry as a host drives it, in the call
// orders hosts follow, and compared with the VST 2.4 and LV2 builds of the
// same pedal.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap/ClapTestHost.h"

namespace claptest {
namespace {

constexpr size_t kFrames = 24000;  // half a second
constexpr clap::Id kMode = 3;
constexpr int kModes = 14;

// A setting away from the defaults with both sections on, in values a VST
// host's single-precision parameters carry exactly.
struct Setting {
  clap::Id id;
  double plain;
  float normalized;
};
constexpr Setting kSetting[] = {{0, 0.875, 0.875f}, {1, 0.6875, 0.6875f}, {2, 0.8125, 0.8125f},
                                {3, 4.0, 0.0f},     {4, 0.4375, 0.4375f}, {5, 1.0, 1.0f},
                                {6, 1.0, 1.0f}};

void QueueSetting(EventList& events) {
  for (const Setting& s : kSetting) events.AddParam(0, s.id, s.plain);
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

std::vector<double> AllValues(const Instance& plugin) {
  std::vector<double> values;
  for (clap::Id id = 0; id < 7; ++id) values.push_back(plugin.Value(id));
  return values;
}

TEST(ClapEntry, ExportsAVersionedEntryThatInitsRepeatedly) {
  const clap::PluginEntry* entry = Entry();
  ASSERT_NE(entry, nullptr) << "no clap_entry in " << ModulePath();
  EXPECT_TRUE(clap::VersionIsCompatible(entry->version));
  EXPECT_TRUE(entry->init(ModulePath()));
  EXPECT_TRUE(entry->init(ModulePath()));
  entry->deinit();
  entry->deinit();
  ASSERT_TRUE(entry->init(ModulePath()));
  EXPECT_EQ(entry->getFactory("clap.no-such-factory"), nullptr);
  const auto* factory =
      static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->getPluginCount(factory), 1u);
  EXPECT_EQ(factory->getPluginDescriptor(factory, 1), nullptr);
  const clap::PluginDescriptor* d = factory->getPluginDescriptor(factory, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(d->id, "com.velorbit.corvalent");
  EXPECT_STREQ(d->name, "Corvalent");
  EXPECT_STREQ(d->vendor, "Velorbit");
  EXPECT_STREQ(d->versionText, "2.1.0");
  for (const char* text : {d->url, d->manualUrl, d->supportUrl, d->description}) {
    EXPECT_NE(text, nullptr);
  }
  std::vector<std::string> features;
  for (const char* const* f = d->features; *f != nullptr; ++f) features.emplace_back(*f);
  EXPECT_EQ(features,
            (std::vector<std::string>{"audio-effect", "pitch-shifter", "distortion", "stereo"}));

  // No host call while creating; unknown ids and incompatible hosts get nothing.
  TestHost host;
  EXPECT_EQ(factory->createPlugin(factory, host.Record(), "com.velorbit.other"), nullptr);
  EXPECT_EQ(factory->createPlugin(factory, host.Record(), nullptr), nullptr);
  clap::Host old = *host.Record();
  old.version = {0, 9, 0};
  EXPECT_EQ(factory->createPlugin(factory, &old, d->id), nullptr);
  const clap::Plugin* plugin = factory->createPlugin(factory, host.Record(), d->id);
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(plugin->desc, d);
  plugin->destroy(plugin);
  entry->deinit();
}

TEST(ClapPlugin, AnswersItsExtensionsAndNoOthers) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  for (const char* id :
       {clap::kExtAudioPorts, clap::kExtNotePorts, clap::kExtParams, clap::kExtState,
        clap::kExtLatency, clap::kExtGui, clap::kExtTimerSupport}) {
    const void* first = plugin.Plugin()->getExtension(plugin.Plugin(), id);
    EXPECT_NE(first, nullptr) << id;
    EXPECT_EQ(plugin.Plugin()->getExtension(plugin.Plugin(), id), first) << id;
  }
  for (const char* id : {"clap.no-such-extension", "", clap::kExtLog}) {
    EXPECT_EQ(plugin.Plugin()->getExtension(plugin.Plugin(), id), nullptr) << id;
  }
  EXPECT_EQ(plugin.Extension<clap::PluginLatency>(clap::kExtLatency)->get(plugin.Plugin()), 0u);
}

TEST(ClapPlugin, HasOneStereoPairAndOneMidiInput) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const auto* audio = plugin.Extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
  for (bool isInput : {true, false}) {
    ASSERT_EQ(audio->count(plugin.Plugin(), isInput), 1u);
    clap::AudioPortInfo info{};
    ASSERT_TRUE(audio->get(plugin.Plugin(), 0, isInput, &info));
    EXPECT_EQ(info.flags & clap::kAudioPortIsMain, clap::kAudioPortIsMain);
    EXPECT_EQ(info.channelCount, 2u);
    EXPECT_STREQ(info.portType, clap::kPortStereo);
    EXPECT_EQ(info.inPlacePair, 0u);
    EXPECT_FALSE(audio->get(plugin.Plugin(), 1, isInput, &info));
  }
  const auto* notes = plugin.Extension<clap::PluginNotePorts>(clap::kExtNotePorts);
  EXPECT_EQ(notes->count(plugin.Plugin(), false), 0u);
  ASSERT_EQ(notes->count(plugin.Plugin(), true), 1u);
  clap::NotePortInfo info{};
  ASSERT_TRUE(notes->get(plugin.Plugin(), 0, true, &info));
  EXPECT_EQ(info.supportedDialects, clap::kNoteDialectMidi);
  EXPECT_EQ(info.preferredDialect, clap::kNoteDialectMidi);
}

TEST(ClapParams, SevenParametersWithTheModeAsAListOfIntervals) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const clap::PluginParams* params = plugin.Params();
  ASSERT_EQ(params->count(plugin.Plugin()), 7u);
  struct Expected {
    const char* name;
    uint32_t flags;
    double max;
    double defaultValue;
  };
  const uint32_t automatable = clap::kParamIsAutomatable;
  const uint32_t stepped = automatable | clap::kParamIsStepped;
  const Expected expected[] = {
      {"Level", automatable, 1.0, 0.5}, {"Drive", automatable, 1.0, 0.5},
      {"Tone", automatable, 1.0, 0.5},  {"Mode", stepped | clap::kParamIsEnum, 13.0, 0.0},
      {"Pitch", automatable, 1.0, 0.0}, {"Distortion", stepped, 1.0, 1.0},
      {"Pitch", stepped, 1.0, 1.0}};
  for (uint32_t i = 0; i < 7; ++i) {
    clap::ParamInfo info{};
    ASSERT_TRUE(params->getInfo(plugin.Plugin(), i, &info));
    EXPECT_EQ(info.id, i);
    EXPECT_STREQ(info.name, expected[i].name);
    EXPECT_EQ(info.flags, expected[i].flags) << i;
    EXPECT_EQ(info.minValue, 0.0);
    EXPECT_EQ(info.maxValue, expected[i].max);
    EXPECT_EQ(info.defaultValue, expected[i].defaultValue);
    EXPECT_EQ(plugin.Value(i), info.defaultValue) << i;
    // Texts for the ends and the default read back as the same values.
    for (double value : {info.minValue, info.maxValue, info.defaultValue}) {
      char text[64] = {};
      ASSERT_TRUE(params->valueToText(plugin.Plugin(), i, value, text, sizeof(text)));
      double back = -1.0;
      ASSERT_TRUE(params->textToValue(plugin.Plugin(), i, text, &back)) << text;
      EXPECT_NEAR(back, value, 1e-3) << i << " " << text;
    }
  }
  clap::ParamInfo info{};
  EXPECT_FALSE(params->getInfo(plugin.Plugin(), 7, &info));
  double value = 0.0;
  EXPECT_FALSE(params->getValue(plugin.Plugin(), 7, &value));
  EXPECT_FALSE(params->getValue(plugin.Plugin(), clap::kInvalidId, &value));

  // Every mode has its interval's own text, and the text finds the mode.
  std::set<std::string> texts;
  for (int mode = 0; mode < kModes; ++mode) {
    char text[64] = {};
    ASSERT_TRUE(params->valueToText(plugin.Plugin(), kMode, mode, text, sizeof(text)));
    EXPECT_NE(text[0], '\0');
    texts.insert(text);
    double back = -1.0;
    ASSERT_TRUE(params->textToValue(plugin.Plugin(), kMode, text, &back));
    EXPECT_EQ(back, mode);
  }
  EXPECT_EQ(texts.size(), static_cast<size_t>(kModes));
  char text[64] = {};
  ASSERT_TRUE(params->valueToText(plugin.Plugin(), 5, 0.0, text, sizeof(text)));
  EXPECT_STREQ(text, "Off");
  // A small buffer gets a cut, terminated text.
  char small[4] = {'x', 'x', 'x', 'x'};
  ASSERT_TRUE(params->valueToText(plugin.Plugin(), kMode, 0, small, sizeof(small)));
  EXPECT_EQ(small[3], '\0');
  EXPECT_FALSE(params->textToValue(plugin.Plugin(), kMode, "no such interval", &value));
}

TEST(ClapParams, FlushWhileInactiveSetsValuesAndRefusesNonsense) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  EventList list;
  list.AddParam(0, 0, 0.25);
  list.AddParam(0, kMode, 7.9);  // stepped: truncated
  list.AddParam(0, 1, std::numeric_limits<double>::quiet_NaN());
  list.AddParam(0, 2, 5.0);  // clamped
  list.AddParam(0, 99, 1.0);
  plugin.Flush(list);
  EXPECT_EQ(AllValues(plugin), (std::vector<double>{0.25, 0.5, 1.0, 7.0, 0.0, 1.0, 1.0}));
}

TEST(ClapState, SavesTheVstChunkAndLoadsThroughPartialStreams) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  QueueSetting(plugin.events);
  plugin.Flush(plugin.events);
  const std::vector<uint8_t> saved = plugin.Save();
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(plugin.Save(1), saved);

  Instance other;
  ASSERT_TRUE(other.Load(saved, 1));
  EXPECT_EQ(AllValues(other), AllValues(plugin));
  EXPECT_EQ(other.Save(), saved);
  EXPECT_NE(std::find(other.Host().calls.begin(), other.Host().calls.end(), "rescan"),
            other.Host().calls.end());

  // Nothing and a cut block are refused and change nothing.
  const std::vector<double> before = AllValues(other);
  EXPECT_FALSE(other.Load({}));
  EXPECT_FALSE(
      other.Load({saved.begin(), saved.begin() + static_cast<ptrdiff_t>(saved.size() / 2)}));
  EXPECT_EQ(AllValues(other), before);
}

TEST(ClapState, SettingsCarryOverFromAndToVstAndLv2) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  QueueSetting(plugin.events);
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
  EXPECT_EQ(AllValues(loaded), AllValues(plugin));
}

TEST(ClapProcess, SoundsLikeTheVstModuleSampleForSample) {
  const Stereo input = lv2test::TestSignal(kFrames);
  lv2test::VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  ApplySetting(vst);
  const Stereo expected = vst.Process(input, 512);

  for (uint32_t block : {1u, 17u, 512u, 4096u}) {
    Instance plugin;
    ASSERT_TRUE(plugin.Valid());
    ASSERT_TRUE(plugin.Activate());
    QueueSetting(plugin.events);
    const Stereo got = plugin.Process(block == 1 ? Slice(input, 0, 2000) : input, block);
    const Stereo want = block == 1 ? Slice(expected, 0, 2000) : expected;
    EXPECT_TRUE(SameSamples(got, want)) << block << "-frame blocks";
  }
}

TEST(ClapProcess, ParameterChangesTakeEffectAtTheirFrame) {
  const Stereo input = lv2test::TestSignal(4096);
  constexpr uint32_t kAt = 1000;
  // The VST module given the change between two calls, at the frame.
  lv2test::VstInstance vst;
  ApplySetting(vst);
  Stereo expected = vst.Process(Slice(input, 0, kAt), kAt);
  vst.SetParameter(0, 0.25f);
  vst.SetParameter(kMode, static_cast<float>(10.0 / 13.0));
  Append(expected, vst.Process(Slice(input, kAt, 4096 - kAt), 4096));

  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  QueueSetting(plugin.events);
  plugin.events.AddParam(kAt, 0, 0.25);
  plugin.events.AddParam(kAt, kMode, 10.0);
  EXPECT_TRUE(SameSamples(plugin.Process(input, 4096), expected));
  EXPECT_EQ(plugin.Value(kMode), 10.0);
  EXPECT_TRUE(plugin.output.events.empty());
}

TEST(ClapProcess, ControlChangesActAtTheirFrameAndAreReportedUnrecorded) {
  const Stereo input = lv2test::TestSignal(4096);
  // Level (controller 7) and the drive switch (controller 13).
  lv2test::VstInstance vst;
  ApplySetting(vst);
  vst.SendMidi({{0xB0, 7, 32}, {0xB3, 13, 0}}, 300);
  const Stereo expected = vst.Process(input, 4096);

  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  QueueSetting(plugin.events);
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

// The audio thread processes with automation while the main thread reads
// values and saves and loads states: each load arrives whole, and the last
// one stands once the audio thread stops.
TEST(ClapProcess, MainThreadStatesMeetTheAudioThreadSafely) {
  Instance plugin;
  ASSERT_TRUE(plugin.Activate());
  QueueSetting(plugin.events);
  plugin.Flush(plugin.events);
  plugin.events.Clear();
  const std::vector<uint8_t> setting = plugin.Save();
  std::atomic<bool> stop{false};
  std::thread audio([&] {
    for (long block = 0; !stop; ++block) {
      plugin.ProcessBlock(64);
      for (float sample : plugin.out[0]) ASSERT_TRUE(std::isfinite(sample));
    }
  });
  lv2test::VstInstance defaults;
  const std::vector<uint8_t> initial = defaults.GetChunk(false);
  for (int i = 0; i < 200; ++i) {
    for (clap::Id id = 0; id < 7; ++id) plugin.Value(id);
    EXPECT_FALSE(plugin.Save().empty());
    EXPECT_TRUE(plugin.Load(i % 2 == 0 ? initial : setting));
  }
  stop = true;
  audio.join();
  EXPECT_EQ(plugin.Save(), setting);
}

TEST(ClapProcess, RefusesBadBlocksAndRunsAgainAfterARestart) {
  Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  const clap::Plugin* p = plugin.Plugin();
  EXPECT_FALSE(p->activate(p, 0.0, 1, 512));
  EXPECT_FALSE(p->activate(p, 48000.0, 512, 1));
  ASSERT_TRUE(plugin.Activate());
  EXPECT_EQ(p->process(p, nullptr), clap::kProcessError);
  clap::Process empty{};
  EXPECT_EQ(p->process(p, &empty), clap::kProcessError);
  float* one[1] = {plugin.in[0].data()};
  clap::AudioBuffer mono{one, nullptr, 1, 0, 0};
  clap::Process monoBlock{0, 64, nullptr, &mono, &mono, 1, 1, nullptr, nullptr};
  EXPECT_EQ(p->process(p, &monoBlock), clap::kProcessError);
  // An event that says less than its type holds is passed over.
  plugin.events.AddRaw({16, 0, 0, 0, 0, 0, 0, 0, 0, 0, clap::kEventParamValue, 0, 0, 0, 0, 0});
  plugin.events.AddParam(0, 0, 0.1);
  EXPECT_EQ(plugin.ProcessBlock(0), clap::kProcessContinue);
  plugin.events.Clear();
  EXPECT_EQ(plugin.Value(0), 0.1);
  EXPECT_EQ(plugin.ProcessBlock(kMaxFrames), clap::kProcessContinue);
  plugin.Deactivate();
  ASSERT_TRUE(plugin.Activate(44100.0));
  std::fill(plugin.in[0].begin(), plugin.in[0].end(), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(plugin.ProcessBlock(512), clap::kProcessContinue);
}

}  // namespace
}  // namespace claptest
