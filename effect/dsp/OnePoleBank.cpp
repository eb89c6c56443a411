/*
 * Clears a bank and designs its slots as exponential-decay one-pole low-passes.
 */
#include "effect/dsp/OnePoleBank.h"

#include <numbers>

#include "effect/dsp/RoundedMath.h"

void OnePoleBank::Clear() {
  *this = OnePoleBank();
}

void OnePoleBank::Design(int slot, double cutoffHz, double sampleRate) {
  const double d = ExpRounded(-(2.0 * std::numbers::pi * cutoffHz) / sampleRate);
  s_.g[slot] = 1.0 - d;
  // Stored negated, so Run's subtraction adds d times the state.
  s_.m[slot] = -d;
}
