/*
 * Tests saving and loading parameter state: the IStateChunk double reader, the blocks handed to
 * and taken from the host, clamping of loaded values, and the preset table with user-preset naming
 * and a default preset. StatePlug gives seven parameters with distinct defaults and ranges, with
 * helpers to read or set every value at once. kOther differs from every default, so comparing
 * values shows whether a load took effect. Blocks come from the StateBlock helper with or without
 * a header, and WithVersion rewrites the header's version word.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "tests/support/StateBlock.h"
#include "tests/support/TestProcessor.h"

namespace {

// Seven parameters of assorted ranges, like the effect's.
class StatePlug : public TestProcessor {
 public:
  // Defaults are 0.5, 0.25, 0.75, 4, 0.1, 1 and 0; Mode's clamp test below reaches a top value of
  // 13.
  StatePlug() {
    Parameter(0)->InitContinuous("Level", 0.5, 0.0, 1.0, 0.001, "");
    Parameter(1)->InitContinuous("Drive", 0.25, 0.0, 1.0, 0.001, "");
    Parameter(2)->InitContinuous("Tone", 0.75, 0.0, 1.0, 0.001, "");
    Parameter(3)->InitEnumerated("Mode", 4, 14);
    Parameter(4)->InitContinuous("Pitch", 0.1, 0.0, 1.0, 0.001, "");
    Parameter(5)->InitEnumerated("Distortion", 1, 2);
    Parameter(6)->InitEnumerated("Pitch on", 0, 2);
  }
  std::vector<double> Values() const {
    std::vector<double> values;
    for (int i = 0; i < NParams(); ++i) values.push_back(Parameter(i)->Value());
    return values;
  }
  void SetValues(const std::vector<double>& values) {
    for (int i = 0; i < NParams(); ++i) Parameter(i)->SetValue(values[static_cast<size_t>(i)]);
  }
};

// Every entry lies within its parameter's range, so loading it needs no clamping.
const std::vector<double> kOther = {0.9, 0.8, 0.1, 7.0, 0.6, 0.0, 1.0};
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Writes a 32-bit version over bytes 4 to 7 in the machine's byte order; the block must hold at
// least 8 bytes.
std::vector<unsigned char> WithVersion(std::vector<unsigned char> block, int32_t version) {
  std::memcpy(block.data() + 4, &version, sizeof version);
  return block;
}

// GetDouble returns the offset just past the value, or -1 when the start is negative or fewer than
// 8 bytes follow it (from 9, only 7 remain). On failure the output is left untouched.
TEST(StateChunk, PutAndGetDouble) {
  IStateChunk chunk;
  chunk.PutDouble(1.5);
  chunk.PutDouble(-2.0);
  double v = 0.0;
  EXPECT_EQ(chunk.GetDouble(&v, 0), 8);
  EXPECT_EQ(v, 1.5);
  EXPECT_EQ(chunk.GetDouble(&v, 8), 16);
  EXPECT_EQ(v, -2.0);
  v = 42.0;
  EXPECT_EQ(chunk.GetDouble(&v, 9), -1);
  EXPECT_EQ(chunk.GetDouble(&v, 16), -1);
  EXPECT_EQ(chunk.GetDouble(&v, -1), -1);
  EXPECT_EQ(v, 42.0);
}

// Without a destination nothing is produced and 0 is returned. The 64 bytes are an 8-byte header
// followed by seven 8-byte doubles.
TEST(HostState, ChunkForHostHasHeaderAndValues) {
  StatePlug plug;
  void* data = nullptr;
  EXPECT_EQ(plug.GetStateForHost(true, nullptr), 0);
  ASSERT_EQ(plug.GetStateForHost(false, &data), 64);
  const auto expected = StateBlock(true, plug.Values());
  EXPECT_EQ(std::memcmp(data, expected.data(), 64), 0);
  // A bank request also stores the current values into the current preset.
  ASSERT_EQ(plug.GetStateForHost(true, &data), 64);
  // The current preset, 0, now holds 7 doubles, which is 56 bytes.
  EXPECT_EQ(plug.Preset(0)->values.Size(), 56);
}

TEST(HostState, BlocksFromHost) {
  const struct {
    const char* name;
    bool bank;
    std::vector<unsigned char> block;
    int result;
    bool presetTakesValues;
  } cases[] = {
      {"bank with header", true, StateBlock(true, kOther), 1, false},
      {"program with header", false, StateBlock(true, kOther), 1, true},
      {"bare values as bank", true, StateBlock(false, kOther), 1, true},
      // Blocks that are not a whole state of this plug-in change neither
      // values nor presets.
      {"magic only reads nothing", true, {'t', 'f', 'f', 'p', 0, 0}, 0, false},
      {"short block", true, StateBlock(true, {0.9, 0.8, 0.1, 7.0}), 0, false},
      {"short program block", false, StateBlock(true, {0.9, 0.8, 0.1, 7.0}), 0, false},
      {"one byte", false, {1}, 0, false},
      {"a value too many", false, StateBlock(true, {0.9, 0.8, 0.1, 7.0, 0.5, 0.5, 0.5, 0.5}), 0,
       false},
      {"bare values one short", false, StateBlock(false, {0.9, 0.8, 0.1, 7.0, 0.5, 0.5}), 0, false},
      {"unknown version", false, WithVersion(StateBlock(true, kOther), 0x20000), 0, false},
      {"not a number", false, StateBlock(true, {0.9, 0.8, kNan, 7.0, 0.5, 0.5, 0.5}), 0, false},
      {"infinite", true, StateBlock(false, {0.9, 0.8, 0.1, kInf, 0.5, 0.5, 0.5}), 0, false},
  };
  for (const auto& c : cases) {
    StatePlug plug;
    const std::vector<double> before = plug.Values();
    plug.changed.clear();
    EXPECT_EQ(plug.SetStateFromHost(c.bank, c.block.data(), static_cast<int>(c.block.size())),
              c.result)
        << c.name;
    // Every parameter is reported changed by a load; a refusal reports none.
    EXPECT_EQ(plug.changed.size(), c.result == 1 ? 7u : 0u) << c.name;
    const std::vector<double> after = plug.Values();
    for (int i = 0; i < 7; ++i) {
      const size_t k = static_cast<size_t>(i);
      // A block is taken whole or not at all.
      const double expected = c.result == 1 ? kOther[k] : before[k];
      EXPECT_EQ(after[k], expected) << c.name << " parameter " << i;
    }
    EXPECT_EQ(plug.Preset(0)->values.Size(), c.presetTakesValues ? 56 : 0) << c.name;
  }
}

// Out-of-range values are clamped: 7.5 becomes 1, -3 becomes 0, and 99 becomes Mode's top value
// 13. -1e300 and 1e300 go to their ranges' ends, while 0.2 and 0.4 pass unchanged.
TEST(HostState, ValuesAreClamped) {
  StatePlug plug;
  const auto block = StateBlock(true, {7.5, -3.0, 0.2, 99.0, -1e300, 1e300, 0.4});
  EXPECT_EQ(plug.SetStateFromHost(true, block.data(), static_cast<int>(block.size())), 1);
  EXPECT_EQ(plug.Values(), (std::vector<double>{1.0, 0.0, 0.2, 13.0, 0.0, 1.0, 0.4}));
}

// A null pointer with a size, or a negative size, is refused before anything changes.
TEST(HostState, RefusesMissingOrNegativeData) {
  StatePlug plug;
  const auto block = StateBlock(true, kOther);
  EXPECT_EQ(plug.SetStateFromHost(true, nullptr, 64), 0);
  EXPECT_EQ(plug.SetStateFromHost(true, block.data(), -1), 0);
  EXPECT_TRUE(plug.changed.empty());
}

// Every value is changed, then the saved block is loaded. The values return to the defaults and
// each parameter reacts once, in index order.
TEST(HostState, RoundTripRestoresValuesAndEveryParameterReacts) {
  StatePlug plug;
  void* data = nullptr;
  const int size = plug.GetStateForHost(true, &data);
  const std::vector<unsigned char> saved(static_cast<unsigned char*>(data),
                                         static_cast<unsigned char*>(data) + size);
  const std::vector<double> original = plug.Values();
  plug.SetValues(kOther);
  plug.changed.clear();
  EXPECT_EQ(plug.SetStateFromHost(true, saved.data(), size), 1);
  EXPECT_EQ(plug.Values(), original);
  EXPECT_EQ(plug.changed, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

// Presets fill slots in order from 0, and DefineDefaultPresets fills the remaining slots up to 15
// with its name. Out-of-range indexes give an empty name.
TEST(Presets, DefineSelectAndStore) {
  StatePlug plug;
  plug.DefinePreset("Factory", 0.1, 0.2, 0.3, 5, 0.4, 0, 1);
  plug.DefinePresetValues("Values", kOther.data(), 7);
  plug.DefineDefaultPresets("Init", 20);
  EXPECT_STREQ(plug.PresetName(0), "Factory");
  EXPECT_STREQ(plug.PresetName(1), "Values");
  EXPECT_STREQ(plug.PresetName(15), "Init");
  EXPECT_STREQ(plug.PresetName(-1), "");
  EXPECT_STREQ(plug.PresetName(16), "");
  plug.DefinePreset("Nowhere", 0.0, 0.0, 0.0, 0, 0.0, 0, 0);  // every slot is taken

  EXPECT_TRUE(plug.SelectPreset(0));
  EXPECT_EQ(plug.Values(), (std::vector<double>{0.1, 0.2, 0.3, 5.0, 0.4, 0.0, 1.0}));
  EXPECT_TRUE(plug.SelectPreset(1));
  EXPECT_EQ(plug.Values(), kOther);
  EXPECT_EQ(plug.CurrentPreset(), 1);
  EXPECT_FALSE(plug.SelectPreset(16));
  EXPECT_FALSE(plug.SelectPreset(-1));

  // Stores the current values into preset 1. The empty name in the second call keeps "Renamed",
  // and reselecting the preset shows 0.33 was stored.
  plug.Parameter(0)->SetValue(0.33);
  plug.StoreCurrentPreset("Renamed");
  plug.StoreCurrentPreset("");
  EXPECT_STREQ(plug.PresetName(1), "Renamed");
  plug.SelectPreset(0);
  plug.SelectPreset(1);
  EXPECT_EQ(plug.Parameter(0)->Value(), 0.33);
}

// Two slots already carry names containing "user preset", and the next name is numbered 3.
TEST(Presets, SelectingAFreeSlotMakesAUserPreset) {
  StatePlug plug;
  plug.Preset(2)->SetName("my user preset");
  plug.Preset(3)->SetName("user preset 1");
  char name[IPreset::kNameSize];
  plug.NextUserPresetName(name, sizeof name);
  EXPECT_STREQ(name, "user preset 3");

  // Selecting an uninitialised slot names it, initialises it and makes it current.
  EXPECT_TRUE(plug.SelectPreset(5));
  EXPECT_STREQ(plug.PresetName(5), "user preset 3");
  EXPECT_TRUE(plug.Preset(5)->initialised);
  EXPECT_EQ(plug.CurrentPreset(), 5);
  // The name is cut to fit 4 bytes including the terminator.
  plug.NextUserPresetName(name, 4);
  EXPECT_STREQ(name, "use");
}

TEST(Presets, BrokenPresetFailsAndKeepsCurrentIndex) {
  StatePlug plug;
  // Marked initialised with no values stored, so SelectPreset fails and the current index stays 0.
  plug.Preset(4)->initialised = true;  // values chunk empty
  EXPECT_FALSE(plug.SelectPreset(4));
  EXPECT_EQ(plug.CurrentPreset(), 0);
  EXPECT_EQ(plug.Parameter(0)->Value(), 0.0);
  EXPECT_EQ(plug.Parameter(1)->Value(), 0.25);
}

// With no presets a "Default" slot is made holding the current values: 2 parameters, 16 bytes.
// With presets already there, nothing changes.
TEST(Presets, EnsureDefaultPreset) {
  TestProcessor none(2, "1-1", 0);
  none.EnsureDefaultPreset();
  ASSERT_EQ(none.NPresets(), 1);
  EXPECT_STREQ(none.PresetName(0), "Default");
  EXPECT_EQ(none.Preset(0)->values.Size(), 16);

  StatePlug some;
  some.EnsureDefaultPreset();
  EXPECT_EQ(some.NPresets(), 16);
  EXPECT_FALSE(some.Preset(0)->initialised);
}

// Each failed unserialize still reports every parameter changed; two calls with seven each make
// 14.
TEST(State, UnserializeFromNegativeStartStillReportsChanges) {
  StatePlug plug;
  IStateChunk chunk;
  EXPECT_EQ(plug.UnserializeParams(&chunk, -1), -1);
  EXPECT_EQ(plug.UnserializeParams(nullptr, 0), -1);
  EXPECT_EQ(plug.changed.size(), 14u);
  EXPECT_FALSE(plug.SerializeParams(nullptr));
}

}  // namespace
