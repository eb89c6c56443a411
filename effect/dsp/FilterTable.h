#pragma once

#include <array>
#include <iterator>

#include "effect/dsp/BiquadBank.h"
#include "effect/dsp/OnePoleBank.h"

// Slots of the drive path, named by their role.
enum BiquadSlot : int {
  kSlotInputLowPass = 0,
  kSlotFixedLowPass = 1,
  kSlotFixedShelf = 2,
  kSlotBandHighPass = 3,
  kSlotBandLowPass = 4,
  kSlotBandLow = 5,
  kSlotBandPresence = 6,
  kSlotBandHigh = 7,
  kSlotToneLow = 9,
  kSlotToneHigh = 10,
  kSlotVoicingFirst = 11,
  kSlotVoicingLast = 29,
};

enum OnePoleSlot : int {
  kPoleA0 = 0,
  kPoleA1 = 1,
  kPoleA2 = 2,
  kPoleA3 = 3,
  kPoleB0 = 0,
  kPoleB1 = 1,
  kPoleB2 = 2,
};

enum class SlotKind { LowPass, HighPass, Peaking, HighShelf, LowShelfModified };

// One designed biquad slot: its form and settings, in Hz, octaves and dB.
struct SlotDesign {
  int slot;
  SlotKind kind;
  double frequencyHz;
  double bandwidthOct;
  double gainDb;
};

// Slots 0 to 7: the input filter and the three clipping branches.
inline constexpr SlotDesign kDriveSlots[] = {
    {0, SlotKind::LowPass, 650.0, 1.4, 0.0},     {1, SlotKind::LowPass, 2000.0, 1.4, 0.0},
    {2, SlotKind::HighShelf, 3100.0, 0.0, 12.0}, {3, SlotKind::HighPass, 730.0, 1.4, 0.0},
    {4, SlotKind::LowPass, 1500.0, 1.4, 0.0},    {5, SlotKind::LowPass, 400.0, 0.755, 0.0},
    {6, SlotKind::HighPass, 9700.0, 0.555, 0.0}, {7, SlotKind::LowPass, 7500.0, 1.5, 0.0},
};

// The fixed voicing, slots 11 to 29 in cascade order.
inline constexpr SlotDesign kVoicingSlots[] = {
    {11, SlotKind::LowShelfModified, 160.0, 0.0, -20.1},
    {12, SlotKind::Peaking, 120.0, 2.4, 21.0},
    {13, SlotKind::Peaking, 4200.0, 0.2, -12.3},
    {14, SlotKind::Peaking, 400.0, 1.3, -3.6},
    {15, SlotKind::Peaking, 680.0, 0.2, 8.1},
    {16, SlotKind::Peaking, 1800.0, 0.1, 8.4},
    {17, SlotKind::Peaking, 2300.0, 0.4, 9.9},
    {18, SlotKind::Peaking, 4800.0, 0.2, 10.2},
    {19, SlotKind::HighShelf, 7700.0, 0.0, -10.5},
    {20, SlotKind::Peaking, 5700.0, 0.2, -18.9},
    {21, SlotKind::Peaking, 600.0, 0.2, -4.2},
    {22, SlotKind::Peaking, 1950.0, 0.1, -8.7},
    {23, SlotKind::Peaking, 2450.0, 0.1, -11.1},
    {24, SlotKind::Peaking, 3200.0, 0.1, -5.1},
    {25, SlotKind::Peaking, 6400.0, 0.1, 3.9},
    {26, SlotKind::Peaking, 7300.0, 0.1, -12.9},
    {27, SlotKind::Peaking, 9900.0, 0.3, -21.0},
    {28, SlotKind::Peaking, 2700.0, 3.9, 0.1},
    {29, SlotKind::HighShelf, 13800.0, 0.0, -20.4},
};
static_assert(std::size(kVoicingSlots) == kSlotVoicingLast - kSlotVoicingFirst + 1);

// The tone pair, slots 9 and 10, at a "Tone" value.
std::array<SlotDesign, 2> ToneSlots(double tone);

// Where a slot can be built as its form names it (below half the sample rate,
// with both poles inside the unit circle) it is designed at its own frequency.
// Elsewhere a low-rate host would run an unstable or aliased filter: the slot
// is designed at kHighestDesignFraction of the sample rate, just below half of
// it, where every form in the table is stable.
inline constexpr double kHighestDesignFraction = 0.45;
BiquadCoefficients DesignSlot(const SlotDesign& d, double sampleRate);

// Clears all three banks and designs every slot in use for the sample rate,
// the tone pair from `tone`. Slots 8, 30 and 31 and the unused one-poles stay
// zero.
void DesignDriveFilters(double sampleRate, double tone, BiquadBank& biquads, OnePoleBank& polesA,
                        OnePoleBank& polesB);

// The tone law: redesigns slots 9 and 10 from the "Tone" value, keeping their
// states.
void ApplyToneLaw(double tone, double sampleRate, BiquadBank& biquads);
