#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "effect/dsp/DrivePath.h"
#include "effect/dsp/FilterDesign.h"
#include "effect/dsp/FilterTable.h"
#include "tests/support/EffectFixture.h"
#include "tests/support/Signals.h"

namespace {

// The rates a user may feed the module, from telephone quality up; at the
// lower ones some slot frequencies lie at or above half the rate.
constexpr double kRates[] = {8000.0,  11025.0, 16000.0, 22050.0, 24000.0,  27000.0,
                             32000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0};

// Rates just above twice a slot's frequency, where a bandwidth form at its own
// frequency would have an infinite alpha.
constexpr double kJustAboveTwiceASlot[] = {15001.0, 19801.0, 27601.0};

std::vector<SlotDesign> AllSlots(double tone) {
  std::vector<SlotDesign> slots(std::begin(kDriveSlots), std::end(kDriveSlots));
  for (const SlotDesign& d : ToneSlots(tone)) slots.push_back(d);
  slots.insert(slots.end(), std::begin(kVoicingSlots), std::end(kVoicingSlots));
  return slots;
}

void Digest(std::uint64_t& hash, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 8; ++i) {
    hash ^= (bits >> (8 * i)) & 0xFF;
    hash *= 1099511628211ull;
  }
}

TEST(SampleRateRange, EveryDesignedSlotIsStable) {
  std::vector<double> rates(std::begin(kRates), std::end(kRates));
  rates.insert(rates.end(), std::begin(kJustAboveTwiceASlot), std::end(kJustAboveTwiceASlot));
  for (double rate : rates) {
    for (double tone : {0.0, 0.5, 1.0}) {
      DrivePath path;
      path.Design(rate, tone);
      for (const SlotDesign& d : AllSlots(tone)) {
        EXPECT_TRUE(IsStable(path.Biquads().Coefficients(d.slot)))
            << "slot " << d.slot << " at " << rate << " Hz, tone " << tone;
      }
    }
  }
}

// FNV-1a over the coefficients of every slot below half the rate, taken from
// the design before slots at or above it were moved: those slots keep their
// bits. Slots at a quarter of the rate are left out: there cos(w) is zero in
// exact arithmetic and the C run-times round it to different tiny numbers
// (6.6625e-17 on glibc, 6.6623e-17 on mingw-w64), so those coefficients differ
// between targets in digits that do not matter.
TEST(SampleRateRange, SlotsBelowHalfTheRateKeepTheirCoefficients) {
  std::uint64_t hash = 1469598103934665603ull;
  for (double rate : kRates) {
    DrivePath path;
    path.Design(rate, 0.5);
    for (const SlotDesign& d : AllSlots(0.5)) {
      if (d.frequencyHz >= 0.5 * rate || 4.0 * d.frequencyHz == rate) continue;
      const BiquadCoefficients c = path.Biquads().Coefficients(d.slot);
      for (double v : {c.b0, c.b1, c.b2, c.a1, c.a2}) Digest(hash, v);
    }
  }
  EXPECT_EQ(hash, 0xf1acefed29b9b98eull);
}

std::vector<double> Square(size_t n, double rate) {
  std::vector<double> s(n);
  const size_t half = static_cast<size_t>(rate / 220.0 / 2.0);
  for (size_t i = 0; i < n; ++i) s[i] = (i / half) % 2 == 0 ? 1.0 : -1.0;
  return s;
}

// Full-scale inputs, hottest settings: the drive's output stays finite and
// bounded. Peaks stay near 3 (noise) to 6 (square) from 16 kHz up; at 8 kHz
// the treble peak of the tone pair (4 kHz, three octaves wide) lies at half the
// rate and, designed just below it, lifts the whole band, so peaks reach about
// 130 there.
TEST(SampleRateRange, DriveOutputIsFiniteAndBoundedAtEveryRate) {
  constexpr double kBound = 256.0;
  for (double rate : kRates) {
    const size_t frames = static_cast<size_t>(rate / 2.0);
    for (bool pitch : {false, true}) {
      for (const char* signal : {"noise", "square"}) {
        TestEffect fx;
        fx.Open(rate);
        fx.SetParam(CorvalentEffect::kParamDistortion, 1.0);
        fx.SetParam(CorvalentEffect::kParamPitchSwitch, pitch ? 1.0 : 0.0);
        fx.SetParam(CorvalentEffect::kParamDrive, 1.0);
        fx.SetParam(CorvalentEffect::kParamLevel, 1.0);
        fx.SetParam(CorvalentEffect::kParamTone, 1.0);
        const std::vector<double> in =
            std::string(signal) == "noise" ? Noise(frames, 7, 1.0) : Square(frames, rate);
        double peak = 0.0;
        bool finite = true;
        for (size_t at = 0; at < frames; at += 512) {
          const size_t n = std::min<size_t>(512, frames - at);
          const std::vector<double> block(in.begin() + static_cast<long>(at),
                                          in.begin() + static_cast<long>(at + n));
          for (double y : fx.Run(block, block)) {
            finite = finite && std::isfinite(y);
            peak = std::max(peak, std::fabs(y));
          }
        }
        EXPECT_TRUE(finite) << signal << " at " << rate << " Hz, pitch " << pitch;
        EXPECT_LT(peak, kBound) << signal << " at " << rate << " Hz, pitch " << pitch;
      }
    }
  }
}

}  // namespace
