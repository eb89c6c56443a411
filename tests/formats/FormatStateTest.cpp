// A setting made through the parameters of one format and saved there loads
// in every other format with the same parameter values, and is saved again
// byte for byte: VST 2.4, VST 3, CLAP and LV2 all keep the VST 2.4 chunk as
// their state.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tests/lv2/Lv2TestHost.h"
#include "tests/vst3/Vst24Instance.h"
#include "tests/vst3/Vst3TestHost.h"

namespace {

constexpr int kParams = 7;
constexpr int kMode = 3;
constexpr int kLastMode = 13;

// Every parameter as a user reads it: the continuous ones and the switches
// from 0 to 1, the mode as its index.
using Setting = std::array<double, kParams>;

// Level, Drive, Tone, Mode, the pedal, Distortion, Pitch; in values a VST 2.4
// host's single-precision parameters hold exactly.
constexpr Setting kSettings[] = {
    {0.875, 0.25, 0.625, 4, 0.5, 1, 1},
    {0.125, 0.75, 0.375, 13, 1.0, 0, 0},
    {0.5, 0.0, 1.0, 0, 0.0625, 0, 1},
};

enum class Format { kVst24, kVst3, kClap, kLv2 };
constexpr Format kFormats[] = {Format::kVst24, Format::kVst3, Format::kClap, Format::kLv2};

const char* Name(Format format) {
  switch (format) {
    case Format::kVst24:
      return "VST 2.4";
    case Format::kVst3:
      return "VST 3";
    case Format::kClap:
      return "CLAP";
    case Format::kLv2:
      return "LV2";
  }
  return "?";
}

// The VST 2.4 (and LV2 port) value: a mode from the middle of its range,
// the last mode only at 1.
float Normalized(const Setting& setting, int index) {
  if (index != kMode) return static_cast<float>(setting[index]);
  return setting[kMode] == kLastMode ? 1.0f
                                     : static_cast<float>((setting[kMode] + 0.5) / kLastMode);
}

Setting ReadVst24(vst3test::Vst24Instance& vst) {
  Setting read{};
  for (int i = 0; i < kParams; ++i) read[i] = vst.GetParameter(i);
  read[kMode] = std::min(std::floor(read[kMode] * kLastMode), static_cast<double>(kLastMode));
  return read;
}

std::vector<uint8_t> SaveFrom(Format format, const Setting& setting) {
  switch (format) {
    case Format::kVst24: {
      vst3test::Vst24Instance vst;
      for (int i = 0; i < kParams; ++i) vst.SetParameter(i, Normalized(setting, i));
      return vst.GetChunk();
    }
    case Format::kVst3: {
      // The host's parameter points, delivered by a flush.
      vst3test::Vst3Instance plugin;
      for (vst3::ParamID id = 0; id < kParams; ++id) {
        plugin.changes.Add(id, 0, id == kMode ? setting[id] / kLastMode : setting[id]);
      }
      plugin.ProcessBlock(nullptr, nullptr, 0);
      return plugin.GetState();
    }
    case Format::kClap: {
      claptest::Instance plugin;
      for (clap::Id id = 0; id < kParams; ++id) plugin.events.AddParam(0, id, setting[id]);
      plugin.Flush(plugin.events);
      return plugin.Save();
    }
    case Format::kLv2: {
      lv2test::Features features;
      lv2test::Lv2Instance plugin(features);
      for (int i = 0; i < kParams; ++i)
        plugin.controls[static_cast<size_t>(i)] = Normalized(setting, i);
      plugin.ConnectAll();
      plugin.Activate();
      plugin.Run(0);
      return plugin.Save();
    }
  }
  return {};
}

// What a format made of a state: the values a host reads after loading it,
// and the state it saves next.
struct Loaded {
  Setting values{};
  std::vector<uint8_t> saved;
};

// The values are the VST 3 controller's (which learns them from the
// processor's state) and the CLAP parameters'. An LV2 host owns the control
// ports and reads nothing back; the plug-in's values there are those of the
// state it saves, read through the VST 2.4 module.
bool LoadInto(Format format, const std::vector<uint8_t>& state, Loaded& loaded) {
  switch (format) {
    case Format::kVst24: {
      vst3test::Vst24Instance vst;
      if (!vst.SetChunk(state)) return false;
      loaded.values = ReadVst24(vst);
      loaded.saved = vst.GetChunk();
      return true;
    }
    case Format::kVst3: {
      vst3test::Vst3Instance plugin;
      if (!plugin.SetState(state)) return false;
      const std::vector<double> values = plugin.ControllerValues();
      std::copy(values.begin(), values.end(), loaded.values.begin());
      loaded.values[kMode] = std::round(loaded.values[kMode] * kLastMode);
      loaded.saved = plugin.GetState();
      return true;
    }
    case Format::kClap: {
      claptest::Instance plugin;
      if (!plugin.Load(state)) return false;
      const std::vector<double> values = plugin.Values();
      if (values.size() != kParams) return false;
      std::copy(values.begin(), values.end(), loaded.values.begin());
      loaded.saved = plugin.Save();
      return true;
    }
    case Format::kLv2: {
      lv2test::Features features;
      lv2test::Lv2Instance plugin(features);
      plugin.ConnectAll();
      plugin.Activate();
      plugin.Run(0);
      if (plugin.Restore(state, plugin.ChunkType()) != LV2_STATE_SUCCESS) return false;
      plugin.Run(0);
      loaded.saved = plugin.Save();
      vst3test::Vst24Instance reader;
      if (!reader.SetChunk(loaded.saved)) return false;
      loaded.values = ReadVst24(reader);
      return true;
    }
  }
  return false;
}

TEST(FormatState, ASettingSavedInAnyFormatLoadsInEveryOther) {
  for (const Setting& setting : kSettings) {
    for (const Format from : kFormats) {
      const std::vector<uint8_t> state = SaveFrom(from, setting);
      ASSERT_FALSE(state.empty()) << Name(from) << " saved nothing";
      for (const Format to : kFormats) {
        SCOPED_TRACE(testing::Message() << "saved by " << Name(from) << ", loaded by " << Name(to)
                                        << ", mode " << setting[kMode]);
        Loaded loaded;
        ASSERT_TRUE(LoadInto(to, state, loaded));
        for (int i = 0; i < kParams; ++i) {
          EXPECT_EQ(loaded.values[i], setting[i]) << "parameter " << i;
        }
        EXPECT_EQ(loaded.saved, state) << "the state saved again differs";
      }
    }
  }
}

}  // namespace
