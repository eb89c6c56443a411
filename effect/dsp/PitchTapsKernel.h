#pragma once

// The taps and crossfade of the pitch engine for a run of samples, a vector
// of samples at a time. Each lane performs the operations of
// PitchEngine::Step in the same order, so every instruction set gives its
// bits. D holds doubles (Lanes2, Lanes4, Lanes8); I the matching 32-bit
// indices: Set1, Ramp (first, first + 1, ...), Add, Wrap (minus the length
// where at or past it), Truncate, ToDouble and Gather.
#include "effect/dsp/PitchTaps.h"

namespace {

template <class D, class I>
struct PitchTapsKernel {
  using V = typename D::V;
  using Index = typename I::V;

  template <bool kInterpolate>
  static void Run(const PitchTaps& taps) {
    // A copy the stores into y cannot alias: its pointers stay in registers.
    const PitchTaps t = taps;
    const V half = D::Set1(0.5);
    const V one = D::Set1(1.0);
    const V zero = D::Set1(0.0);
    const V direction = D::Set1(t.direction);
    const V length = D::Set1(static_cast<double>(t.length));
    const Index lengthIndex = I::Set1(t.length);
    for (int j = 0; j < t.count; j += D::kLanes) {
      const Index write = I::Wrap(I::Ramp(t.writeIndex + j), lengthIndex);
      const V depth = D::Load(t.depth + j);
      const V e1 = D::Add(D::Mul(D::Sub(D::Load(t.phase1 + j), half), direction), half);
      const V e2 = D::Add(D::Mul(D::Sub(D::Load(t.phase2 + j), half), direction), half);
      const V position1 = D::Mul(D::Sub(one, D::Mul(e1, depth)), length);
      const V position2 = D::Mul(D::Sub(one, D::Mul(e2, depth)), length);
      const V tap1 = Tap<kInterpolate>(t, j, position1, write, length, lengthIndex);
      const V tap2 = Tap<kInterpolate>(t, j, position2, write, length, lengthIndex);

      const V triangle = D::Load(t.triangle + j);
      const V weight = D::Select(D::Less(one, triangle), one,
                                 D::Select(D::Less(triangle, zero), zero, triangle));
      V y = D::Add(D::Mul(D::Sub(one, weight), tap2), D::Mul(weight, tap1));
      if (t.addDry) y = D::Add(y, D::Load(t.dry + j));
      D::Store(t.y + j, y);
    }
  }

 private:
  template <bool kInterpolate>
  static V Tap(const PitchTaps& t, int j, V position, Index write, V length, Index lengthIndex) {
    const Index offset = I::Truncate(position);
    const Index i = I::Wrap(I::Add(write, offset), lengthIndex);
    const V a = I::Gather(t.line, i);
    if constexpr (!kInterpolate) {
      return a;
    } else {
      const V f = D::Sub(position, I::ToDouble(offset));
      // A position at the line's length reads the sample just written and,
      // after it, the slot the next sample overwrote: its earlier value.
      const V b = D::Select(D::GreaterEqual(position, length), D::Load(t.old + j),
                            I::Gather(t.line, I::Wrap(I::Add(i, I::Set1(1)), lengthIndex)));
      return D::Add(D::Mul(D::Sub(D::Set1(1.0), f), a), D::Mul(f, b));
    }
  }
};

}  // namespace
