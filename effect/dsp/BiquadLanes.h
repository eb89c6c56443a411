#pragma once

// One biquad slot per vector lane, for the kernels (L is Lanes2, Lanes4 and
// the like): each lane does exactly the scalar operations of
// BiquadBank::Run, in the same order. A kernel copies the slots in, keeps
// them in registers while it runs and writes the states back. Included only
// by the kernel files; internal linkage keeps each instruction set's copy
// apart.
#include "effect/dsp/BiquadBank.h"

namespace {

// The output of BiquadBank::Run in every lane, before the offset.
template <class L, class V = typename L::V>
V BiquadOutput(V b0, V b1, V b2, V a1, V a2, V x, V x1, V x2, V y1, V y2) {
  V y = L::Add(L::Mul(b0, x), L::Mul(b1, x1));
  y = L::Add(y, L::Mul(b2, x2));
  y = L::Sub(y, L::Mul(a1, y1));
  return L::Sub(y, L::Mul(a2, y2));
}

template <class L>
struct BiquadLanes {
  using V = typename L::V;
  static constexpr int kLanes = L::kLanes;
  // A lane without a slot holds zeros and is never written back.
  static constexpr int kNoSlot = -1;

  BiquadLanes() = default;
  BiquadLanes(const BiquadSlots& s, const int (&slots)[kLanes])
      : b0(Gather(s.b0, slots)),
        b1(Gather(s.b1, slots)),
        b2(Gather(s.b2, slots)),
        a1(Gather(s.a1, slots)),
        a2(Gather(s.a2, slots)),
        x1(Gather(s.x1, slots)),
        x2(Gather(s.x2, slots)),
        y1(Gather(s.y1, slots)),
        y2(Gather(s.y2, slots)) {}

  static V Gather(const double* values, const int (&slots)[kLanes]) {
    double lanes[kLanes] = {};
    for (int i = 0; i < kLanes; ++i) {
      if (slots[i] != kNoSlot) lanes[i] = values[slots[i]];
    }
    return L::Load(lanes);
  }
  static void Scatter(double* values, const int (&slots)[kLanes], V v) {
    double lanes[kLanes];
    L::Store(lanes, v);
    for (int i = 0; i < kLanes; ++i) {
      if (slots[i] != kNoSlot) values[slots[i]] = lanes[i];
    }
  }
  void StoreStates(BiquadSlots& s, const int (&slots)[kLanes]) const {
    Scatter(s.x1, slots, x1);
    Scatter(s.x2, slots, x2);
    Scatter(s.y1, slots, y1);
    Scatter(s.y2, slots, y2);
  }

  // BiquadBank::Run in every lane: the output plus the offset.
  V Run(V x) {
    const V y = BiquadOutput<L>(b0, b1, b2, a1, a2, x, x1, x2, y1, y2);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return L::Add(y, L::Set1(BiquadBank::kDenormalOffset));
  }

  V b0, b1, b2, a1, a2;
  V x1, x2, y1, y2;
};

}  // namespace
