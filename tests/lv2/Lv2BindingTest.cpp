// The LV2 binding driven through the bundle's descriptor as a host drives it,
// and compared with the VST module on the same audio.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/lv2/Lv2TestHost.h"

namespace lv2test {
namespace {

constexpr size_t kFrames = 24000;  // half a second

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

bool SameSamples(const Stereo& a, const Stereo& b) {
  return a.left == b.left && a.right == b.right;
}

// A setting away from the defaults, with both sections on.
constexpr std::array<float, kControls> kSetting{0.9f, 0.7f, 0.8f, 0.3f, 0.45f, 1.0f, 1.0f};

std::vector<uint32_t> AllPorts() {
  std::vector<uint32_t> ports;
  for (uint32_t p = 0; p < kPortCount; ++p) ports.push_back(p);
  return ports;
}

// An instance with the setting on its ports, connected, activated and with
// the ports applied by a zero-length run.
struct Configured {
  explicit Configured(Features& f, const std::array<float, kControls>& setting = kSetting)
      : plugin(f) {
    plugin.controls = setting;
    plugin.ConnectAll();
    plugin.Activate();
    plugin.Run(0);
  }
  Lv2Instance plugin;
};

TEST(Lv2Descriptor, OneDescriptorWithTheStateInterface) {
  const LV2_Descriptor* d = Descriptor();
  ASSERT_NE(d, nullptr) << "cannot load " << CORVALENT_LV2_MODULE_PATH;
  EXPECT_STREQ(d->URI, "urn:velorbit:corvalent");
  SharedObject module(CORVALENT_LV2_MODULE_PATH);
  const auto entry = reinterpret_cast<LV2_Descriptor_Function>(module.Symbol("lv2_descriptor"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(1), nullptr);
  EXPECT_NE(d->extension_data(LV2_STATE__interface), nullptr);
  EXPECT_EQ(d->extension_data("urn:no-such-extension"), nullptr);
  EXPECT_EQ(d->extension_data(nullptr), nullptr);
}

TEST(Lv2Instantiate, RefusesRatesNoHostCanRun) {
  Features f;
  for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::infinity()}) {
    Lv2Instance plugin(f, rate);
    EXPECT_FALSE(plugin.Valid()) << rate;
  }
}

// A host without a URID map still gets the sound of its ports; only MIDI and
// state need the map.
TEST(Lv2Instantiate, WithoutUridMapPortsStillWork) {
  Features mapped;
  Features bare(false);
  Configured reference(mapped);
  Configured plain(bare);
  ASSERT_TRUE(plain.plugin.Valid());
  const Stereo input = TestSignal(kFrames);
  EXPECT_TRUE(
      SameSamples(plain.plugin.Process(input, {256}), reference.plugin.Process(input, {256})));
  EXPECT_TRUE(plain.plugin.Save().empty());
  EXPECT_NE(plain.plugin.Restore(reference.plugin.Save(), 1), LV2_STATE_SUCCESS);
}

// Hosts connect ports in their own order and sometimes run before activating
// or with no frames at all; none of that may change the sound.
TEST(Lv2Run, PortOrderEarlyAndEmptyRunsDoNotChangeTheSound) {
  Features f;
  const Stereo input = TestSignal(kFrames);
  Configured reference(f);
  const Stereo expected = reference.plugin.Process(input, {256});

  std::vector<uint32_t> reversed = AllPorts();
  std::reverse(reversed.begin(), reversed.end());
  const std::vector<uint32_t> interleaved = {7, 2, 11, 0, 10, 4, 3, 9, 1, 6, 8, 5};
  struct Case {
    const char* name;
    std::vector<uint32_t> order;
    bool activate;
  };
  for (const Case& c : {Case{"reversed, activated", reversed, true},
                        Case{"interleaved, never activated", interleaved, false}}) {
    Lv2Instance plugin(f);
    plugin.controls = kSetting;
    plugin.Run(0);  // before any port is connected
    plugin.ConnectAll(c.order);
    plugin.Run(0);
    if (c.activate) plugin.Activate();
    plugin.Run(0);
    EXPECT_TRUE(SameSamples(plugin.Process(input, {256}), expected)) << c.name;
  }
}

TEST(Lv2Run, RunLengthsDoNotChangeTheSound) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured reference(f);
  const Stereo expected = reference.plugin.Process(input, {256});
  struct Case {
    const char* name;
    int32_t maxBlock;  // the host's stated largest block; 0 states none
    std::vector<uint32_t> runs;
  };
  const Case cases[] = {
      {"single frames", 0, {1}},
      {"changing, with empty runs", 0, {1, 7, 0, 300, 1024, 0, 5000, 33}},
      {"beyond the largest block kept", 0, {kLongestRun}},
      {"longer than the host said", 64, {1000, 64, 3}},
      {"as long as the host said", 4096, {4096}},
  };
  for (const Case& c : cases) {
    Features features(true, c.maxBlock);
    Configured plugin(features);
    EXPECT_TRUE(SameSamples(plugin.plugin.Process(input, c.runs), expected)) << c.name;
  }
}

// Port values are real values; for these 0..1 parameters they equal the
// normalised values a VST host sets, and must sound the same, changes
// between blocks included.
TEST(Lv2Ports, SettingsAndChangesSoundAsOnTheVstPath) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured lv2(f);
  VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  for (int i = 0; i < kControls; ++i) vst.SetParameter(i, kSetting[i]);

  struct Change {
    int param;
    float value;
  };
  const Change changes[] = {{3, 1.0f}, {4, 0.9f}, {6, 0.0f}, {2, 0.1f}, {5, 0.0f}, {6, 1.0f}};
  const size_t piece = kFrames / (std::size(changes) + 1);
  Stereo fromLv2 = lv2.plugin.Process(Slice(input, 0, piece), {256});
  Stereo fromVst = vst.Process(Slice(input, 0, piece), 256);
  for (size_t k = 0; k < std::size(changes); ++k) {
    lv2.plugin.controls[changes[k].param] = changes[k].value;
    vst.SetParameter(changes[k].param, changes[k].value);
    Append(fromLv2, lv2.plugin.Process(Slice(input, (k + 1) * piece, piece), {256}));
    Append(fromVst, vst.Process(Slice(input, (k + 1) * piece, piece), 256));
  }
  EXPECT_TRUE(SameSamples(fromLv2, fromVst));
}

// A port holding a value that is not a number keeps the last good one.
TEST(Lv2Ports, NonFiniteValuesAreRefused) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured reference(f);
  Configured plugin(f);
  const Stereo expected = reference.plugin.Process(input, {256});
  plugin.plugin.controls[0] = std::numeric_limits<float>::quiet_NaN();
  plugin.plugin.controls[3] = std::numeric_limits<float>::infinity();
  EXPECT_TRUE(SameSamples(plugin.plugin.Process(input, {256}), expected));
}

// Disconnected audio inputs read silence and disconnected outputs are left
// alone; unknown ports and a MIDI buffer that is no sequence are ignored.
TEST(Lv2Ports, MissingAndOddConnectionsAreSafe) {
  Features f;
  const Stereo input = TestSignal(4096);
  const Stereo silence{std::vector<float>(4096), std::vector<float>(4096)};
  Configured reference(f);
  const Stereo expected = reference.plugin.Process(silence, {512});

  Configured plugin(f);
  const LV2_Descriptor* d = Descriptor();
  d->connect_port(plugin.plugin.Handle(), kAudioIn[0], nullptr);
  d->connect_port(plugin.plugin.Handle(), kAudioIn[1], nullptr);
  d->connect_port(plugin.plugin.Handle(), kPortCount, plugin.plugin.in[0].data());
  d->connect_port(plugin.plugin.Handle(), 1000000, nullptr);
  LV2_Atom notASequence[4] = {{1u << 30, f.Map().Map(LV2_ATOM__Tuple)}};
  d->connect_port(plugin.plugin.Handle(), kMidiIn, notASequence);
  EXPECT_TRUE(SameSamples(plugin.plugin.Process(input, {512}), expected));

  d->connect_port(plugin.plugin.Handle(), kAudioOut[0], nullptr);
  d->connect_port(plugin.plugin.Handle(), kAudioOut[1], nullptr);
  d->connect_port(plugin.plugin.Handle(), kMidiIn, nullptr);
  plugin.plugin.Run(512);
  for (uint32_t p = 0; p < kPortCount; ++p) d->connect_port(plugin.plugin.Handle(), p, nullptr);
  plugin.plugin.Run(512);
}

// The same controller messages through the atom port and through the VST
// path's event list give the same sound, and do change it.
TEST(Lv2Midi, ControlChangesSoundAsOnTheVstPath) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured lv2(f);
  Configured untouched(f);
  VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  for (int i = 0; i < kControls; ++i) vst.SetParameter(i, kSetting[i]);

  const std::vector<std::vector<uint8_t>> messages = {
      ControlChange(4, 6),       // pedal into its dead zone
      ControlChange(6, 117),     // mode 11
      ControlChange(7, 100, 5),  // level, on channel 6
      ControlChange(8, 20),      // tone
      ControlChange(9, 127),     // drive
      ControlChange(12, 64),     // pitch section on
      ControlChange(13, 63),     // drive section off
      ControlChange(5, 127),     // not in the chart
      {0x90, 60, 100},           // note on
      {0xE0, 0, 127},            // pitch bend
  };
  const size_t half = kFrames / 2;
  const Stereo first = Slice(input, 0, half);
  const Stereo second = Slice(input, half, kFrames - half);
  Stereo fromLv2 = lv2.plugin.Process(first, {256});
  Stereo fromVst = vst.Process(first, 256);
  Stereo unchanged = untouched.plugin.Process(first, {256});
  // Spread over the block: each takes effect at its frame, on both paths.
  for (size_t i = 0; i < messages.size(); ++i) {
    lv2.plugin.midi.Add(static_cast<int64_t>(i * 20), messages[i]);
  }
  lv2.plugin.midi.AddOther(30, f.Map().Map(LV2_ATOM__Float), {0, 0, 0x80, 0x3f});
  lv2.plugin.midi.Add(40, {0xF8});  // clock: one byte
  vst.SendMidi(messages, 20);
  Append(fromLv2, lv2.plugin.Process(second, {256}));
  Append(fromVst, vst.Process(second, 256));
  Append(unchanged, untouched.plugin.Process(second, {256}));
  EXPECT_TRUE(SameSamples(fromLv2, fromVst));
  EXPECT_FALSE(SameSamples(fromLv2, unchanged));
}

// A controller's setting is what the host saves: the Mode, a foot switch and
// the pedal below its dead zone, sent inside a block.
TEST(Lv2State, ControllerSettingsAreInTheSavedState) {
  Features f;
  Configured lv2(f, kDefaults);
  lv2.plugin.midi.Add(10, ControlChange(6, 127));
  lv2.plugin.midi.Add(20, ControlChange(13, 0));
  lv2.plugin.midi.Add(30, ControlChange(4, 3));
  lv2.plugin.Run(64);
  const std::vector<uint8_t> block = lv2.plugin.Save();
  ASSERT_EQ(block.size(), 64u);
  auto saved = [&block](int param) {
    double value = -1.0;
    std::memcpy(&value, block.data() + 8 + sizeof(double) * static_cast<size_t>(param),
                sizeof value);
    return value;
  };
  EXPECT_EQ(saved(3), 1.0);  // Mode
  EXPECT_EQ(saved(5), 0.0);  // Distortion
  EXPECT_EQ(saved(4), 0.0);  // the pedal, at the heel
}

// However long the instance ran before, a deactivation and an activation
// start it as a fresh instance starts.
TEST(Lv2State, AnActivationLeavesNoTraceOfWhatCameBefore) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured fresh(f);
  const Stereo expected = fresh.plugin.Process(input, {256});
  for (size_t idleFrames : {64u, 1600u, 30000u}) {
    SCOPED_TRACE(idleFrames);
    Configured used(f);
    used.plugin.Process(TestSignal(idleFrames), {256});
    used.plugin.Deactivate();
    used.plugin.Activate();
    EXPECT_TRUE(SameSamples(used.plugin.Process(input, {256}), expected));
  }
}

TEST(Lv2State, SavesTheBytesOfTheVstChunk) {
  Features f;
  Configured lv2(f);
  VstInstance vst;
  ASSERT_TRUE(vst.Valid());
  for (int i = 0; i < kControls; ++i) vst.SetParameter(i, kSetting[i]);
  const std::vector<uint8_t> block = lv2.plugin.Save();
  ASSERT_EQ(block.size(), 64u);
  EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "tffp");
  EXPECT_EQ(block, vst.GetChunk(false));
  EXPECT_EQ(block, vst.GetChunk(true));
}

// A second instance restored from the first sounds like it from then on, even
// though its own ports still hold other values; the ports it has when the
// state arrives only count once the host moves them.
TEST(Lv2State, RestoredInstanceSoundsLikeTheSavedOne) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  Configured saved(f);
  const std::vector<uint8_t> block = saved.plugin.Save();
  const Stereo expected = saved.plugin.Process(input, {256});

  Configured afterRuns(f, kDefaults);
  afterRuns.plugin.Run(0);
  ASSERT_EQ(afterRuns.plugin.Restore(block, afterRuns.plugin.ChunkType()), LV2_STATE_SUCCESS);
  EXPECT_TRUE(SameSamples(afterRuns.plugin.Process(input, {256}), expected));

  Lv2Instance beforeFirstRun(f);
  beforeFirstRun.ConnectAll();
  ASSERT_EQ(beforeFirstRun.Restore(block, beforeFirstRun.ChunkType()), LV2_STATE_SUCCESS);
  beforeFirstRun.Activate();
  EXPECT_TRUE(SameSamples(beforeFirstRun.Process(input, {256}), expected));

  Configured moved(f);
  ASSERT_EQ(moved.plugin.Restore(block, moved.plugin.ChunkType()), LV2_STATE_SUCCESS);
  moved.plugin.controls[1] = 0.1f;
  moved.plugin.Run(0);
  std::array<float, kControls> withLowDrive = kSetting;
  withLowDrive[1] = 0.1f;
  EXPECT_EQ(moved.plugin.Save(), Configured(f, withLowDrive).plugin.Save());
}

// A setting saved in one format loads in the other. Both sides start from
// the defaults: the pitch engine's first mapping depends on the pedal
// position held when the mode is chosen, so the way to a setting counts.
TEST(Lv2State, StateCrossesBetweenTheFormats) {
  const Stereo input = TestSignal(kFrames);
  Features f;
  VstInstance vstSaved;
  ASSERT_TRUE(vstSaved.Valid());
  for (int i = 0; i < kControls; ++i) vstSaved.SetParameter(i, kSetting[i]);
  Configured lv2Restored(f, kDefaults);
  ASSERT_EQ(lv2Restored.plugin.Restore(vstSaved.GetChunk(true), lv2Restored.plugin.ChunkType()),
            LV2_STATE_SUCCESS);
  EXPECT_TRUE(SameSamples(lv2Restored.plugin.Process(input, {256}), vstSaved.Process(input, 256)));

  Configured lv2Saved(f, {0.2f, 0.9f, 0.1f, 0.6f, 0.3f, 1.0f, 0.0f});
  VstInstance vstRestored;
  ASSERT_TRUE(vstRestored.SetChunk(lv2Saved.plugin.Save(), false));
  EXPECT_TRUE(SameSamples(vstRestored.Process(input, 256), lv2Saved.plugin.Process(input, {256})));
}

// Blocks a host may hand back broken are refused, and the settings stay.
TEST(Lv2State, BrokenBlocksAreRefusedAndTheSettingsKept) {
  Features f;
  Configured source(f, {0.2f, 0.9f, 0.1f, 0.6f, 0.3f, 1.0f, 0.0f});
  const std::vector<uint8_t> good = source.plugin.Save();
  const LV2_URID chunk = source.plugin.ChunkType();
  const LV2_URID text = f.Map().Map(LV2_ATOM__String);
  struct Case {
    const char* name;
    std::vector<uint8_t> block;
    LV2_URID type;
  };
  const Case cases[] = {
      {"missing", {}, chunk},
      {"wrong type", good, text},
      {"magic only", {good.begin(), good.begin() + 4}, chunk},
      {"header and four values", {good.begin(), good.begin() + 40}, chunk},
      {"bare values, one short", {good.begin() + 8, good.end() - 8}, chunk},
  };
  for (const Case& c : cases) {
    Configured plugin(f);
    const std::vector<uint8_t> before = plugin.plugin.Save();
    EXPECT_NE(plugin.plugin.Restore(c.block, c.type), LV2_STATE_SUCCESS) << c.name;
    EXPECT_EQ(plugin.plugin.Save(), before) << c.name;
  }
  Configured bare(f);
  ASSERT_EQ(bare.plugin.Restore({good.begin() + 8, good.end()}, chunk), LV2_STATE_SUCCESS);
  EXPECT_EQ(bare.plugin.Save(), good);
}

}  // namespace
}  // namespace lv2test
