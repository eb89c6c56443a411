// The VST 3 binding driven through the bundle's factory as a host drives it,
// and compared with the VST 2.4 module on the same audio.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/vst3/Vst24Instance.h"
#include "tests/vst3/Vst3TestHost.h"

namespace vst3test {
namespace {

// At 512-frame blocks this is 46 full blocks plus a last partial block of 448 frames, so the
// comparison also covers a short final block.
constexpr size_t kFrames = 24000;  // half a second
constexpr int kParams = 7;
// Ids of the mode list parameter and the distortion switch. The parameter test treats every shown
// id from 5 up as a one-step switch.
constexpr vst3::ParamID kMode = 3;
constexpr vst3::ParamID kDistortion = 5;

// Keeps only the low byte of each UTF-16 unit, so it is faithful only for ASCII text. The input
// must be zero-terminated.
std::string Narrow(const vst3::char16* text) {
  std::string s;
  for (int i = 0; text[i] != 0; ++i) s += static_cast<char>(text[i]);
  return s;
}

// Each byte becomes one UTF-16 unit, which suits ASCII input. The terminator is appended because
// the plug-in's string calls read up to it.
std::vector<vst3::char16> Wide(const std::string& s) {
  std::vector<vst3::char16> w(s.begin(), s.end());
  w.push_back(0);
  return w;
}

// Uses exact equality rather than a tolerance: the VST 3 path must reproduce the VST 2.4 samples
// bit for bit.
bool SameSamples(const Stereo& a, const Stereo& b) {
  return a.left == b.left && a.right == b.right;
}

// A VST 2.4 instance at a setting away from the defaults (values a float
// holds exactly), with both sections on.
constexpr float kSetting[kParams] = {0.875f, 0.75f, 0.625f, 0.3125f, 0.5f, 1.0f, 1.0f};

// Sets parameters 0 to 6 in index order. Entry 3, 0.3125, is the mode, which the VST 3 tests send
// as list entry 4 of 13 instead.
void Configure(Vst24Instance& vst) {
  for (int i = 0; i < kParams; ++i) vst.SetParameter(i, kSetting[i]);
}

// Both classes must report the same id, name and version through all three info calls. Indices
// outside 0..1 and unknown class ids must be refused.
TEST(Vst3Factory, TwoClassesWithTheSameFactsFromEveryInfoCall) {
  vst3::IPluginFactory3* factory = Factory();
  ASSERT_NE(factory, nullptr) << "cannot load " << ModulePath();
  vst3::PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), vst3::kResultOk);
  EXPECT_STREQ(info.vendor, "Velorbit");
  EXPECT_EQ(info.flags, vst3::kFactoryUnicode);
  ASSERT_EQ(factory->countClasses(), 2);
  const char* categories[] = {"Audio Module Class", "Component Controller Class"};
  for (int i = 0; i < 2; ++i) {
    vst3::PClassInfo one{};
    vst3::PClassInfo2 two{};
    vst3::PClassInfoW wide{};
    ASSERT_EQ(factory->getClassInfo(i, &one), vst3::kResultOk);
    ASSERT_EQ(factory->getClassInfo2(i, &two), vst3::kResultOk);
    ASSERT_EQ(factory->getClassInfoUnicode(i, &wide), vst3::kResultOk);
    EXPECT_STREQ(one.category, categories[i]);
    EXPECT_STREQ(one.name, "Corvalent");
    EXPECT_EQ(std::memcmp(one.cid, two.cid, 16), 0);
    EXPECT_EQ(std::memcmp(one.cid, wide.cid, 16), 0);
    EXPECT_STREQ(two.name, one.name);
    EXPECT_EQ(Narrow(wide.name), one.name);
    EXPECT_STREQ(two.subCategories, wide.subCategories);
    EXPECT_STREQ(two.sdkVersion, "VST 3.7.14");
    EXPECT_EQ(Narrow(wide.version), two.version);
    EXPECT_STREQ(two.version, "2.1.0.0");
  }
  vst3::PClassInfo2 processor{};
  factory->getClassInfo2(0, &processor);
  // rfind with a start of 0 matches only at the beginning, so this checks that the processor's
  // subcategories begin with "Fx".
  EXPECT_EQ(std::string(processor.subCategories).rfind("Fx", 0), 0u);
  vst3::PClassInfo none{};
  EXPECT_EQ(factory->getClassInfo(2, &none), vst3::kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(-1, &none), vst3::kInvalidArgument);
  // obj starts non-null so the test can see createInstance clear it when it fails.
  void* obj = reinterpret_cast<void*>(1);
  const char unknown[16] = {1, 2, 3};
  EXPECT_EQ(factory->createInstance(unknown, vst3::kComponentIid.bytes, &obj), vst3::kNoInterface);
  EXPECT_EQ(obj, nullptr);
}

TEST(Vst3Instance, ReferencesTheHostLendsComeBack) {
  {
    Vst3Instance plugin;
    ASSERT_TRUE(plugin.Valid());
    // While the instance is set up the handler holds two references. Stopping and terminating must
    // bring this down to one, so the plug-in gives back the reference it took.
    EXPECT_EQ(plugin.handler.refs, 2u);
    // Starts non-null so the refused query can be seen to null it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(plugin.component->queryInterface(vst3::kEditControllerIid.bytes, &none),
              vst3::kNoInterface)
        << "processor and controller are two objects";
    EXPECT_EQ(none, nullptr);
    plugin.Stop();
    plugin.controller->terminate();
    EXPECT_EQ(plugin.handler.refs, 1u);
  }
}

TEST(Vst3Buses, StereoOrMonoAndAnEventInputForTheControllers) {
  Vst3Instance plugin(false);
  ASSERT_TRUE(plugin.Valid());
  vst3::IComponent* c = plugin.component;
  EXPECT_EQ(c->getBusCount(vst3::kAudio, vst3::kInput), 1);
  EXPECT_EQ(c->getBusCount(vst3::kAudio, vst3::kOutput), 1);
  EXPECT_EQ(c->getBusCount(vst3::kEvent, vst3::kInput), 1);
  EXPECT_EQ(c->getBusCount(vst3::kEvent, vst3::kOutput), 0);
  vst3::BusInfo bus{};
  ASSERT_EQ(c->getBusInfo(vst3::kEvent, vst3::kInput, 0, &bus), vst3::kResultOk);
  EXPECT_EQ(bus.channelCount, 16);
  EXPECT_EQ(c->getBusInfo(vst3::kAudio, vst3::kInput, 1, &bus), vst3::kInvalidArgument);

  // Each case gives a requested input and output arrangement, the expected answer, and the channel
  // count both buses must have afterwards.
  struct Case {
    vst3::SpeakerArrangement in, out;
    vst3::tresult result;
    int channels;
  };
  // A refused request leaves the last accepted layout in place. Stereo-in/mono-out is refused and
  // the buses stay mono; 0x7 is refused after stereo was accepted, so they stay stereo.
  for (const Case& k : {Case{vst3::kSpeakerMono, vst3::kSpeakerMono, vst3::kResultTrue, 1},
                        Case{vst3::kSpeakerStereo, vst3::kSpeakerMono, vst3::kResultFalse, 1},
                        Case{vst3::kSpeakerStereo, vst3::kSpeakerStereo, vst3::kResultTrue, 2},
                        Case{0x7, 0x7, vst3::kResultFalse, 2}}) {
    vst3::SpeakerArrangement in = k.in, out = k.out;
    EXPECT_EQ(plugin.processor->setBusArrangements(&in, 1, &out, 1), k.result);
    for (vst3::int32 dir : {vst3::kInput, vst3::kOutput}) {
      vst3::SpeakerArrangement now = 0;
      ASSERT_EQ(plugin.processor->getBusArrangement(dir, 0, &now), vst3::kResultOk);
      ASSERT_EQ(c->getBusInfo(vst3::kAudio, dir, 0, &bus), vst3::kResultOk);
      EXPECT_EQ(bus.channelCount, k.channels);
      // A speaker arrangement is a bit mask with one bit per speaker, so its population count
      // equals the channel count.
      EXPECT_EQ(std::popcount(now), k.channels);
    }
  }
  EXPECT_EQ(plugin.processor->canProcessSampleSize(vst3::kSample32), vst3::kResultTrue);
  EXPECT_EQ(plugin.processor->canProcessSampleSize(vst3::kSample64), vst3::kResultTrue);
  // Only the two defined sample sizes are accepted; 7 is refused.
  EXPECT_EQ(plugin.processor->canProcessSampleSize(7), vst3::kResultFalse);
}

TEST(Vst3Parameters, SevenShownTheModeAListTheSwitchesOneStep) {
  Vst3Instance plugin(false);
  ASSERT_TRUE(plugin.Valid());
  vst3::IEditController* c = plugin.controller;
  const vst3::int32 count = c->getParameterCount();
  std::set<vst3::ParamID> ids;
  int shown = 0;
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    ASSERT_EQ(c->getParameterInfo(i, &info), vst3::kResultOk);
    // insert(...).second is false for an id already seen, so a duplicate id fails here.
    EXPECT_TRUE(ids.insert(info.id).second) << info.id;
    EXPECT_FALSE(Narrow(info.title).empty());
    EXPECT_GE(info.defaultNormalizedValue, 0.0);
    EXPECT_LE(info.defaultNormalizedValue, 1.0);
    // Hidden entries are checked only for a unique id, a title and a default in 0..1. The checks
    // below apply to the shown entries, whose ids must equal their index.
    if ((info.flags & vst3::kIsHidden) != 0) continue;
    ++shown;
    EXPECT_EQ(info.id, static_cast<vst3::ParamID>(i));
    EXPECT_EQ(info.flags & vst3::kCanAutomate, vst3::kCanAutomate);
    // Expected step counts are 13 for the mode list (14 entries), 1 for the on/off ids 5 and 6,
    // and 0 for the continuous rest.
    const int steps = info.id == kMode ? 13 : (info.id >= 5 ? 1 : 0);
    EXPECT_EQ(info.stepCount, steps) << info.id;
    EXPECT_EQ((info.flags & vst3::kIsList) != 0, info.id == kMode);
  }
  EXPECT_EQ(shown, kParams);
  vst3::ParameterInfo none{};
  // count is one past the last valid index, so asking for it must fail.
  EXPECT_NE(c->getParameterInfo(count, &none), vst3::kResultOk);

  // Every entry of the list has its own text, and the text leads back to it.
  std::set<std::string> texts;
  // Entry n sits at normalized n/13 (entry 4 at about 0.3077). For all 14 entries the loop checks
  // the text, the way back from text to value, and both plain/normalized conversions.
  for (int entry = 0; entry <= 13; ++entry) {
    vst3::char16 text[128] = {};
    ASSERT_EQ(c->getParamStringByValue(kMode, entry / 13.0, text), vst3::kResultOk);
    texts.insert(Narrow(text));
    double back = -1.0;
    ASSERT_EQ(c->getParamValueByString(kMode, text, &back), vst3::kResultOk);
    EXPECT_DOUBLE_EQ(back, entry / 13.0);
    EXPECT_EQ(c->normalizedParamToPlain(kMode, entry / 13.0), entry);
    EXPECT_DOUBLE_EQ(c->plainParamToNormalized(kMode, entry), entry / 13.0);
  }
  // Fourteen distinct texts means no two entries share a name.
  EXPECT_EQ(texts.size(), 14u);
  EXPECT_TRUE(texts.count("octave down to octave up"));
  vst3::char16 text[128] = {};
  ASSERT_EQ(c->getParamStringByValue(kDistortion, 0.0, text), vst3::kResultOk);
  EXPECT_EQ(Narrow(text), "Off");
  ASSERT_EQ(c->getParamStringByValue(kDistortion, 1.0, text), vst3::kResultOk);
  EXPECT_EQ(Narrow(text), "On");
  // Any value has a text, even outside 0..1.
  for (double v : {-3.0, 0.37, 2.5}) {
    for (vst3::ParamID id = 0; id < kParams; ++id) {
      EXPECT_EQ(c->getParamStringByValue(id, v, text), vst3::kResultOk);
    }
  }
  EXPECT_NE(c->getParamStringByValue(999, 0.5, text), vst3::kResultOk);
  // A text that matches no entry gives kResultFalse, even with a null output pointer.
  EXPECT_EQ(c->getParamValueByString(kMode, Wide("no such mode").data(), nullptr),
            vst3::kResultFalse);
}

TEST(Vst3MidiMapping, TheChartsControllersOnEveryChannelAndNothingElse) {
  Vst3Instance plugin(false);
  ASSERT_TRUE(plugin.Valid());
  void* obj = nullptr;
  ASSERT_EQ(plugin.controller->queryInterface(vst3::kMidiMappingIid.bytes, &obj), vst3::kResultOk);
  auto* mapping = static_cast<vst3::IMidiMapping*>(obj);
  // Controllers that must be mapped on all 16 channels. Every other number from 0 to 131,
  // including those above 127, must stay unmapped.
  const std::set<int> chart = {4, 6, 7, 8, 9, 12, 13};
  for (vst3::int16 channel = 0; channel < 16; ++channel) {
    for (vst3::int16 cc = 0; cc < 132; ++cc) {
      vst3::ParamID id = 0;
      const bool mapped =
          mapping->getMidiControllerAssignment(0, channel, cc, &id) == vst3::kResultTrue;
      EXPECT_EQ(mapped, chart.count(cc) == 1) << cc;
      if (!mapped) continue;
      vst3::char16 text[128] = {};
      // Every mapped id must be a parameter the controller can format.
      EXPECT_EQ(plugin.controller->getParamStringByValue(id, 0.5, text), vst3::kResultOk);
    }
  }
  vst3::ParamID id = 0;
  // The plug-in has a single event input bus, so bus 1 maps nothing.
  EXPECT_EQ(mapping->getMidiControllerAssignment(1, 0, 7, &id), vst3::kResultFalse);
  mapping->release();
}

// The same setting, the same signal, the same blocks: the same samples as
// the VST 2.4 module, the setting arriving as parameter points or as the
// VST 2.4 module's own state.
TEST(Vst3Process, EqualsTheVst24ModuleSampleForSample) {
  // The VST 2.4 output is the reference. Its chunk is taken after Configure, so byState gets the
  // same setting as saved state.
  const Stereo input = TestSignal(kFrames);
  Vst24Instance vst;
  ASSERT_TRUE(vst.Valid());
  Configure(vst);
  const std::vector<uint8_t> chunk = vst.GetChunk();
  const Stereo expected = vst.Process(input, 512);

  Vst3Instance byPoints;
  ASSERT_TRUE(byPoints.Valid());
  for (vst3::ParamID id = 0; id < kParams; ++id) {
    // The mode as its list entry: 0.3125 is mode 4.
    byPoints.changes.Add(id, 0, id == kMode ? 4.0 / 13.0 : static_cast<double>(kSetting[id]));
  }
  EXPECT_TRUE(SameSamples(byPoints.Process(input, 512), expected));

  Vst3Instance byState;
  ASSERT_TRUE(byState.SetState(chunk));
  EXPECT_TRUE(SameSamples(byState.Process(input, 512), expected));
  // The state read back must equal the VST 2.4 chunk byte for byte, so both formats share one
  // layout.
  EXPECT_EQ(byState.GetState(), chunk);
}

// A point inside a block takes effect at its sample: the VST 2.4 module given
// the same change between two shorter blocks sounds the same.
TEST(Vst3Process, ParameterPointsTakeEffectAtTheirSample) {
  const Stereo input = TestSignal(1024);
  Vst24Instance vst;
  Configure(vst);
  Stereo expected;
  {
    // The input is split at samples 200 and 700, the offsets the VST 3 points use below. Each part
    // fits in one call, since 1024 exceeds every part's length.
    Stereo head{{input.left.begin(), input.left.begin() + 200},
                {input.right.begin(), input.right.begin() + 200}};
    Stereo mid{{input.left.begin() + 200, input.left.begin() + 700},
               {input.right.begin() + 200, input.right.begin() + 700}};
    Stereo tail{{input.left.begin() + 700, input.left.end()},
                {input.right.begin() + 700, input.right.end()}};
    expected = vst.Process(head, 1024);
    // Parameter 1 moves to 0.25 at sample 200 and stays there. Distortion turns off at 200 and
    // back on at 700.
    vst.SetParameter(kDistortion, 0.0f);
    vst.SetParameter(1, 0.25f);
    const Stereo b = vst.Process(mid, 1024);
    vst.SetParameter(kDistortion, 1.0f);
    const Stereo c = vst.Process(tail, 1024);
    for (const Stereo* s : {&b, &c}) {
      expected.left.insert(expected.left.end(), s->left.begin(), s->left.end());
      expected.right.insert(expected.right.end(), s->right.begin(), s->right.end());
    }
  }
  Vst3Instance plugin;
  for (vst3::ParamID id = 0; id < kParams; ++id) {
    plugin.changes.Add(id, 0, id == kMode ? 4.0 / 13.0 : static_cast<double>(kSetting[id]));
  }
  // A zero-frame block delivers the setting before any audio. Clearing the queues afterwards keeps
  // those points out of the next call.
  plugin.ProcessBlock(nullptr, nullptr, 0);
  plugin.changes.queues.clear();
  // Both changes fall inside the single 1024-frame block below and must take effect at exactly
  // these offsets.
  plugin.changes.Add(kDistortion, 200, 0.0);
  plugin.changes.Add(kDistortion, 700, 1.0);
  plugin.changes.Add(1, 200, 0.25);
  EXPECT_TRUE(SameSamples(plugin.Process(input, 1024), expected));
}

// A controller's movement arrives as its hidden parameter and reaches the
// effect as the same control change the VST 2.4 module receives; the host
// hears of the parameter it moved.
TEST(Vst3Process, MidiControllersMoveParametersAsTheChartSays) {
  const Stereo input = TestSignal(2048);
  Vst24Instance vst;
  Configure(vst);
  // On the VST 2.4 side, CC 6 at 127 arrives as a MIDI event before the first block.
  vst.SendControlChange(6, 127);
  const Stereo expected = vst.Process(input, 512);

  Vst3Instance plugin;
  for (vst3::ParamID id = 0; id < kParams; ++id) {
    plugin.changes.Add(id, 0, id == kMode ? 4.0 / 13.0 : static_cast<double>(kSetting[id]));
  }
  plugin.ProcessBlock(nullptr, nullptr, 0);
  plugin.changes.queues.clear();
  void* obj = nullptr;
  plugin.controller->queryInterface(vst3::kMidiMappingIid.bytes, &obj);
  auto* mapping = static_cast<vst3::IMidiMapping*>(obj);
  vst3::ParamID cc6 = 0;
  // Channel 3 is asked on purpose, because the mapping must not depend on the channel. The
  // returned id is the hidden parameter behind CC 6.
  ASSERT_EQ(mapping->getMidiControllerAssignment(0, 3, 6, &cc6), vst3::kResultTrue);
  mapping->release();
  // A normalized 1.0 on this parameter must sound the same as CC value 127 on the VST 2.4 side.
  plugin.changes.Add(cc6, 0, 1.0);
  EXPECT_TRUE(SameSamples(plugin.Process(input, 512), expected));
  bool told = false;
  // Looks at the last point of the mode's output queue. The controller's movement must have been
  // reported to the host as mode 1.0.
  for (ParamQueue& q : plugin.outputChanges.queues) {
    if (q.getParameterId() == kMode && !q.points.empty()) told = q.points.back().second == 1.0;
  }
  EXPECT_TRUE(told) << "the host hears the mode the controller chose";
}

TEST(Vst3State, RoundTripsAndRefusesBrokenStreamsWithoutChange) {
  Vst24Instance vst;
  Configure(vst);
  const std::vector<uint8_t> chunk = vst.GetChunk();
  Vst3Instance plugin;
  ASSERT_TRUE(plugin.SetState(chunk));
  const std::vector<uint8_t> saved = plugin.GetState();
  EXPECT_EQ(saved, chunk);
  // The mode reads back as list entry 4/13, although 0.3125 was set on the VST 2.4 side.
  const std::vector<double> values = plugin.ControllerValues();
  EXPECT_DOUBLE_EQ(values[0], 0.875);
  EXPECT_DOUBLE_EQ(values[kMode], 4.0 / 13.0);
  EXPECT_DOUBLE_EQ(values[kDistortion], 1.0);

  // An empty stream and a stream cut to 20 bytes must both be refused. The saved state and the
  // controller's values must be left exactly as they were.
  for (const std::vector<uint8_t>& broken :
       {std::vector<uint8_t>{}, std::vector<uint8_t>(saved.begin(), saved.begin() + 20)}) {
    EXPECT_FALSE(plugin.SetState(broken));
    EXPECT_EQ(plugin.GetState(), saved);
    EXPECT_EQ(plugin.ControllerValues(), values);
  }
  // Null streams are refused in both directions.
  EXPECT_NE(plugin.component->setState(nullptr), vst3::kResultOk);
  EXPECT_NE(plugin.component->getState(nullptr), vst3::kResultOk);
}

TEST(Vst3Process, FlushesOddBuffersAndBlockSizesAreAnsweredCleanly) {
  Vst3Instance plugin;
  ASSERT_TRUE(plugin.Valid());
  plugin.changes.Add(0, 0, 0.25);
  // The controller still reads 0.5 afterwards, because a point sent to the processor does not
  // change the controller's own value.
  EXPECT_EQ(plugin.ProcessBlock(nullptr, nullptr, 0), vst3::kResultOk);
  EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(0), 0.5)
      << "the controller is told by the host";
  plugin.changes.queues.clear();
  std::vector<float> l(8192, 0.25f), r(8192, -0.25f);
  float* io[2] = {l.data(), r.data()};
  float* nulls[2] = {nullptr, nullptr};
  // Each size is run in place, with null inputs and with null outputs; 8192 uses the whole buffer.
  for (int frames : {1, 17, 512, 1024, 8192}) {
    EXPECT_EQ(plugin.ProcessBlock(io, io, frames), vst3::kResultOk);
    EXPECT_EQ(plugin.ProcessBlock(nulls, io, frames), vst3::kResultOk);
    EXPECT_EQ(plugin.ProcessBlock(io, nulls, frames), vst3::kResultOk);
  }
  // After all those calls, including the ones with null buffers, every sample must still be
  // finite.
  for (float s : l) ASSERT_TRUE(std::isfinite(s));
  // Values outside 0..1 are taken as the nearest end.
  plugin.controller->setParamNormalized(2, -3.0);
  EXPECT_EQ(plugin.controller->getParamNormalized(2), 0.0);
  plugin.controller->setParamNormalized(2, 7.0);
  EXPECT_EQ(plugin.controller->getParamNormalized(2), 1.0);
  // An offset far past the 64-frame block and a negative offset carrying NaN must not make the
  // call fail.
  plugin.changes.Add(0, 100000, 0.5);
  plugin.changes.Add(1, -5, std::nan(""));
  EXPECT_EQ(plugin.ProcessBlock(io, io, 64), vst3::kResultOk);
  // A null ProcessData is refused rather than read.
  EXPECT_EQ(plugin.processor->process(nullptr), vst3::kInvalidArgument);
}

}  // namespace
}  // namespace vst3test
