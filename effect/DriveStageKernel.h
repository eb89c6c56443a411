#pragma once

// The drive stage (input filter, the three clipping branches, level) with the
// branches side by side in vector lanes: the filters and one-poles that stand
// at the same depth of their branches run as one vector step, and the soft
// clips run on several samples at once. Q is a four-lane type (Lanes2x2,
// Lanes4), C the widest type of the instruction set; the two-lane steps use
// Lanes2. Every lane does exactly the scalar operations of
// DrivePath::DriveStage in the same order, so the results are the same to the
// bit. Included only by the kernel files; internal linkage keeps each
// instruction set's copy apart.
#include "effect/BiquadBank.h"
#include "effect/BiquadLanes.h"
#include "effect/FilterTable.h"
#include "effect/Lanes128.h"
#include "effect/OnePoleBank.h"
#include "effect/SimdKernels.h"

namespace {

// One one-pole slot per lane, each from bank A or B.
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

// SoftClip in every lane, without a branch per lane: the curve where |v| < 0.2
// and the rail of v's sign elsewhere (-0.5 for a NaN, as the scalar
// comparisons give). Where no lane lies between 2^-56 and the knee, the
// division goes, as in SoftClip: beyond the knee the curve is not used, and
// below 2^-56 its factor rounds to exactly 1. A clipped signal stays on its
// rails for many samples, so the skip is well predicted.
template <class L>
typename L::V SoftClipLanes(typename L::V v) {
  using V = typename L::V;
  using Mask = typename L::Mask;
  const V a = L::AndNot(L::Set1(-0.0), v);
  const Mask onCurve = L::Less(a, L::Set1(0.2));
  const Mask divides = L::Both(onCurve, L::GreaterEqual(a, L::Set1(0x1p-56)));
  V factor = L::Set1(1.0);
  if (L::Any(divides)) factor = L::Sub(L::Set1(1.0), L::Div(a, L::Set1(0.4)));
  const V curve = L::Mul(L::Mul(L::Mul(factor, v), L::Set1(0.5)), L::Set1(10.0));
  const V rail = L::Select(L::GreaterEqual(v, L::Set1(0.0)), L::Set1(0.5), L::Set1(-0.5));
  return L::Select(onCurve, curve, rail);
}

double LaneLow(__m128d v) {
  return _mm_cvtsd_f64(v);
}
double LaneHigh(__m128d v) {
  return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

// The block goes in chunks, each in three passes: the filters before the
// clips, the clips, the filters after them. A pass holds few operations per
// sample, keeps its own filters' states in registers and waits only on their
// recursions, so the processor overlaps many samples of it; one pass over
// everything holds so many that only a few samples fit in flight.
constexpr int kDriveChunk = 64;

// What the passes hand on, one array per signal so that the clips take
// several samples at once.
struct DriveChunk {
  double fixedIn[kDriveChunk];    // 32.4 (u - l + offset)
  double driveIn[kDriveChunk];    // the drive gain times (a - l + offset)
  double bandIn[kDriveChunk];     // the band gain times b
  double lowPassed[kDriveChunk];  // u; then k, u plus its clip
  double clipped[kDriveChunk];    // c, the drive branch's double clip
  double bandClipped[kDriveChunk];
};

template <class Q, class C>
struct DriveStageKernel {
  using P = Lanes2;
  using Pair = __m128d;

  static void FiltersBeforeClips(const DriveStageFilters& f, const double* x, int n,
                                 DriveChunk& chunk) {
    // On x: the input low-pass and the band branch's high-pass.
    const int inputSlots[2] = {kSlotInputLowPass, kSlotBandHighPass};
    // On those: the fixed branch's low-pass (on v) and the band low-pass (on h).
    const int secondSlots[2] = {kSlotFixedLowPass, kSlotBandLowPass};
    // The band splits of the fixed (on u) and drive (on a) branches.
    using Split = typename OnePoleLanes<P>::Slot;
    const Split splitSlots[2] = {{&f.polesB, kPoleB0}, {&f.polesB, kPoleB1}};

    BiquadLanes<P> inputs(f.biquads, inputSlots);
    BiquadLanes<P> second(f.biquads, secondSlots);
    OnePoleLanes<P> splits(splitSlots);
    // The drive branch's input low-pass stands alone at its depth.
    const double a1g = f.polesA.g[kPoleA1];
    const double a1m = f.polesA.m[kPoleA1];
    double a1z = f.polesA.z[kPoleA1];
    const Pair offset = P::Set1(BiquadBank::kDenormalOffset);
    // Lane 0 the fixed branch's gain, lane 1 the drive branch's.
    const Pair clipGains = _mm_set_pd(f.driveAmount * 75.0 + 3.0, 32.4);
    const double bandGain = f.driveAmount * 500.0;

    for (int i = 0; i < n; ++i) {
      const Pair vh = inputs.Run(P::Set1(x[i]));  // v, h
      const Pair ub = second.Run(vh);             // u, b
      a1z = a1g * LaneLow(vh) - a1m * a1z;
      const double a = a1z + BiquadBank::kDenormalOffset;
      const Pair ua = _mm_unpacklo_pd(ub, _mm_set_sd(a));
      const Pair clipIn = P::Mul(clipGains, P::Add(P::Sub(ua, splits.Run(ua)), offset));
      _mm_storel_pd(chunk.fixedIn + i, clipIn);
      _mm_storeh_pd(chunk.driveIn + i, clipIn);
      chunk.bandIn[i] = bandGain * LaneHigh(ub);
      chunk.lowPassed[i] = LaneLow(ub);
    }

    inputs.StoreStates(f.biquads, inputSlots);
    second.StoreStates(f.biquads, secondSlots);
    splits.StoreStates(splitSlots);
    f.polesA.z[kPoleA1] = a1z;
  }

  // n is rounded up to whole registers; the lanes past the block are never
  // read back.
  static void Clips(int n, DriveChunk& chunk) {
    for (int i = 0; i < n; i += C::kLanes) {
      const auto fixedClipped = SoftClipLanes<C>(C::Load(chunk.fixedIn + i));
      C::Store(chunk.lowPassed + i, C::Add(C::Load(chunk.lowPassed + i), fixedClipped));
      C::Store(chunk.clipped + i, SoftClipLanes<C>(SoftClipLanes<C>(C::Load(chunk.driveIn + i))));
      C::Store(chunk.bandClipped + i, SoftClipLanes<C>(C::Load(chunk.bandIn + i)));
    }
  }

  static void FiltersAfterClips(const DriveStageFilters& f, const DriveChunk& chunk, int n,
                                double* x) {
    using Pole = typename OnePoleLanes<Q>::Slot;
    // Fixed (on k), drive low-pass and split (on c), band (on its clip).
    const Pole poleSlots[4] = {
        {&f.polesA, kPoleA0}, {&f.polesA, kPoleA2}, {&f.polesB, kPoleB2}, {&f.polesA, kPoleA3}};
    // The fixed branch's shelf, and the band branch's three outputs.
    const int outputSlots[4] = {kSlotFixedShelf, kSlotBandLow, kSlotBandPresence, kSlotBandHigh};
    OnePoleLanes<Q> poles(poleSlots);
    BiquadLanes<Q> outputs(f.biquads, outputSlots);
    const double offset = BiquadBank::kDenormalOffset;

    for (int i = 0; i < n; ++i) {
      const double c = chunk.clipped[i];
      const typename Q::V poled = poles.Run(
          Q::Join(_mm_set_pd(c, chunk.lowPassed[i]), _mm_set_pd(chunk.bandClipped[i], c)));
      // A0, A2 and A3 pass their outputs on with the offset, B2 without.
      const typename Q::V passed = Q::Add(poled, Q::Set1(offset));
      const Pair fixedDriveM = Q::Low(passed);
      const double o = LaneLow(Q::High(poled));
      const Pair bandO = Q::High(passed);  // in lane 1
      const Pair shelfIn = _mm_shuffle_pd(fixedDriveM, bandO, 2);
      const typename Q::V out = outputs.Run(Q::Join(shelfIn, _mm_unpackhi_pd(bandO, bandO)));
      const Pair fixedLow = Q::Low(out);       // cF, G
      const Pair presenceHigh = Q::High(out);  // P, Z
      const double cB = LaneLow(presenceHigh) * 2.1 * 1.593 + LaneHigh(fixedLow) * 1.017 +
                        LaneHigh(presenceHigh) * 1.305;
      const double cD = ((c - o + offset) * -0.07 + LaneHigh(fixedDriveM)) * 0.6;
      x[i] = (LaneLow(fixedLow) + cB + cD) * f.levelGain;
    }

    poles.StoreStates(poleSlots);
    outputs.StoreStates(f.biquads, outputSlots);
  }

  static void Run(const DriveStageFilters& f, double* samples, int count) {
    static_assert(kDriveChunk % C::kLanes == 0);
    DriveChunk chunk;
    for (int at = 0; at < count; at += kDriveChunk) {
      const int n = count - at < kDriveChunk ? count - at : kDriveChunk;
      const int whole = (n + C::kLanes - 1) / C::kLanes * C::kLanes;
      // The lanes past the block clip zeros, with nothing to divide.
      for (int i = n; i < whole; ++i) {
        chunk.fixedIn[i] = chunk.driveIn[i] = chunk.bandIn[i] = chunk.lowPassed[i] = 0.0;
      }
      FiltersBeforeClips(f, samples + at, n, chunk);
      Clips(whole, chunk);
      FiltersAfterClips(f, chunk, n, samples + at);
    }
  }
};

}  // namespace
