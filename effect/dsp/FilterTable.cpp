/*
 * Turns the slot tables into filter coefficients. DesignSlot designs a slot at its own frequency
 * when that frequency lies below half the sample rate and the result is stable; otherwise it
 * designs at 0.45 of the sample rate. DesignDriveFilters clears all three banks, then designs the
 * drive slots, the one-poles, the tone pair and the voicing, in that order. ApplyToneLaw redesigns
 * only the tone pair.
 */
#include "effect/dsp/FilterTable.h"

#include "effect/dsp/FilterDesign.h"

namespace {

struct PoleDesign {
  bool bankA;
  int slot;
  double cutoffHz;
};

// bankA chooses polesA over polesB; the slot numbers repeat across the two banks.
constexpr PoleDesign kPoles[] = {
    {false, kPoleB0, 720.484}, {true, kPoleA0, 723.431},  {false, kPoleB1, 720.484},
    {true, kPoleA1, 2000.0},   {false, kPoleB2, 723.431}, {true, kPoleA2, 2700.0},
    {true, kPoleA3, 6500.0},
};

BiquadCoefficients DesignAt(const SlotDesign& d, double frequencyHz, double sampleRate) {
  switch (d.kind) {
    case SlotKind::LowPass:
      return DesignLowPass(frequencyHz, d.bandwidthOct, sampleRate);
    case SlotKind::HighPass:
      return DesignHighPass(frequencyHz, d.bandwidthOct, sampleRate);
    case SlotKind::Peaking:
      return DesignPeaking(frequencyHz, d.bandwidthOct, d.gainDb, sampleRate);
    case SlotKind::HighShelf:
      return DesignHighShelf(frequencyHz, d.gainDb, sampleRate);
    case SlotKind::LowShelfModified:
      return DesignLowShelfModified(frequencyHz, d.gainDb, sampleRate);
  }
  return {};
}

}  // namespace

std::array<SlotDesign, 2> ToneSlots(double tone) {
  // At tone 0 the low peak is +20 dB and the high peak 0 dB; at tone 0.5 they are +5 and +15 dB;
  // at tone 1 they are -10 and +30 dB.
  return {{{kSlotToneLow, SlotKind::Peaking, 1200.0, 1.5, 30.0 - 30.0 * tone - 10.0},
           {kSlotToneHigh, SlotKind::Peaking, 4000.0, 3.0, 30.0 * tone}}};
}

BiquadCoefficients DesignSlot(const SlotDesign& d, double sampleRate) {
  // For example, slot 29 at 13800 Hz on a 22050 Hz host lies above 11025 Hz, so it is designed at
  // 0.45 · 22050 = 9922.5 Hz.
  if (d.frequencyHz < 0.5 * sampleRate) {
    const BiquadCoefficients atOwnFrequency = DesignAt(d, d.frequencyHz, sampleRate);
    if (IsStable(atOwnFrequency)) return atOwnFrequency;
  }
  return DesignAt(d, kHighestDesignFraction * sampleRate, sampleRate);
}

void DesignDriveFilters(double sampleRate, double tone, BiquadBank& biquads, OnePoleBank& polesA,
                        OnePoleBank& polesB) {
  // Clearing first leaves every state silent and keeps the slots that no table names at zero.
  biquads.Clear();
  polesA.Clear();
  polesB.Clear();
  for (const SlotDesign& d : kDriveSlots)
    biquads.SetCoefficients(d.slot, DesignSlot(d, sampleRate));
  for (const PoleDesign& p : kPoles)
    (p.bankA ? polesA : polesB).Design(p.slot, p.cutoffHz, sampleRate);
  ApplyToneLaw(tone, sampleRate, biquads);
  for (const SlotDesign& d : kVoicingSlots)
    biquads.SetCoefficients(d.slot, DesignSlot(d, sampleRate));
}

void ApplyToneLaw(double tone, double sampleRate, BiquadBank& biquads) {
  for (const SlotDesign& d : ToneSlots(tone))
    biquads.SetCoefficients(d.slot, DesignSlot(d, sampleRate));
}
