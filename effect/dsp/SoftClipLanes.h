#pragma once

// SoftClip in every lane, for the kernels (L is Lanes2, Lanes4 and the like),
// without a branch per lane: the curve where |v| is below the knee and the
// rail of v's sign elsewhere (the negative rail for a NaN, as the scalar
// comparisons give). Where no lane lies between kSoftClipFactorIsOne and the
// knee, the division goes, as in SoftClip: beyond the knee the curve is not
// used, and below kSoftClipFactorIsOne its factor rounds to exactly 1. A
// clipped signal stays on its rails for many samples, so the skip is well
// predicted. Included only by the kernel files; internal linkage keeps each
// instruction set's copy apart.
#include "effect/dsp/DriveConstants.h"

namespace {

template <class L>
typename L::V SoftClipLanes(typename L::V v) {
  using V = typename L::V;
  using Mask = typename L::Mask;
  const V a = L::AndNot(L::Set1(-0.0), v);
  const Mask onCurve = L::Less(a, L::Set1(kSoftClipKnee));
  const Mask divides = L::Both(onCurve, L::GreaterEqual(a, L::Set1(kSoftClipFactorIsOne)));
  V factor = L::Set1(1.0);
  if (L::Any(divides)) factor = L::Sub(L::Set1(1.0), L::Div(a, L::Set1(kSoftClipBend)));
  const V curve =
      L::Mul(L::Mul(L::Mul(factor, v), L::Set1(kSoftClipRail)), L::Set1(kSoftClipScale));
  const V rail =
      L::Select(L::GreaterEqual(v, L::Set1(0.0)), L::Set1(kSoftClipRail), L::Set1(-kSoftClipRail));
  return L::Select(onCurve, curve, rail);
}

}  // namespace
