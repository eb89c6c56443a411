#pragma once

// One one-pole slot per vector lane, each from bank A or B, for the kernels
// (L is Lanes2, Lanes4 and the like): each lane does exactly the scalar
// operations of OnePoleBank::Run, in the same order. Included only by the
// kernel files; internal linkage keeps each instruction set's copy apart.
#include "effect/dsp/OnePoleBank.h"

namespace {

template <class L>
struct OnePoleLanes {
  using V = typename L::V;
  static constexpr int kLanes = L::kLanes;
  struct Slot {
    OnePoleSlots* bank;
    int slot;
  };

  explicit OnePoleLanes(const Slot (&slots)[kLanes]) {
    double g0[kLanes], m0[kLanes], z0[kLanes];
    for (int i = 0; i < kLanes; ++i) {
      g0[i] = slots[i].bank->g[slots[i].slot];
      m0[i] = slots[i].bank->m[slots[i].slot];
      z0[i] = slots[i].bank->z[slots[i].slot];
    }
    g = L::Load(g0);
    m = L::Load(m0);
    z = L::Load(z0);
  }
  void StoreStates(const Slot (&slots)[kLanes]) const {
    double z0[kLanes];
    L::Store(z0, z);
    for (int i = 0; i < kLanes; ++i) slots[i].bank->z[slots[i].slot] = z0[i];
  }

  // OnePoleBank::Run in every lane: the output, without the offset.
  V Run(V x) {
    z = L::Sub(L::Mul(g, x), L::Mul(m, z));
    return z;
  }

  V g, m, z;
};

}  // namespace
