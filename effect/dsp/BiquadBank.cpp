/*
 * Bank operations on the slot arrays; RunSeries hands whole blocks to the kernel table of the
 * active instruction set.
 */
#include "effect/dsp/BiquadBank.h"

#include <algorithm>

#include "effect/dsp/SimdKernels.h"

// Assigning a default-constructed bank zeroes all nine arrays through their member initializers.
void BiquadBank::Clear() {
  *this = BiquadBank();
}

void BiquadBank::ClearStates() {
  for (double* state : {s_.x1, s_.x2, s_.y1, s_.y2})
    std::fill(state, state + BiquadSlots::kSlots, 0.0);
}

void BiquadBank::SetCoefficients(int slot, const BiquadCoefficients& c) {
  s_.b0[slot] = c.b0;
  s_.b1[slot] = c.b1;
  s_.b2[slot] = c.b2;
  s_.a1[slot] = c.a1;
  s_.a2[slot] = c.a2;
}

BiquadCoefficients BiquadBank::Coefficients(int slot) const {
  return {s_.b0[slot], s_.b1[slot], s_.b2[slot], s_.a1[slot], s_.a2[slot]};
}

void BiquadBank::FlushTinyStates() {
  // Without branches, so that the compiler runs it several slots at a time.
  const auto flushed = [](double v) { return v < kTinyState && v > -kTinyState ? 0.0 : v; };
  // Only the output states are flushed; the input states stay exactly as received.
  for (int slot = 0; slot < kSlots; ++slot) {
    s_.y1[slot] = flushed(s_.y1[slot]);
    s_.y2[slot] = flushed(s_.y2[slot]);
  }
}

void BiquadBank::RunSeries(int first, int last, double* samples, int count) {
  // An empty block or a reversed slot range returns before any kernel runs.
  if (count <= 0 || first > last) return;
  KernelsFor(ActiveSimdPath()).runSeries(s_, first, last, samples, count);
}
