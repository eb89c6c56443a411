#pragma once

// The drive stage (input filter, the three clipping branches, level) with the
// branches side by side in vector lanes: the filters and one-poles that stand
// at the same depth of their branches run as one vector step, and the gains,
// soft clips and sums run on several samples at once. Q is a four-lane type (Lanes2x2,
// Lanes4), C the widest type of the instruction set; the two-lane steps use
// Lanes2. kOverlap: see Run. Every lane does exactly the scalar operations of
// DrivePath::DriveStage in the same order, so the results are the same to the
// bit. Included only by the kernel files; internal linkage keeps each
// instruction set's copy apart.
#include "effect/dsp/BiquadBank.h"
#include "effect/dsp/BiquadLanes.h"
#include "effect/dsp/DriveConstants.h"
#include "effect/dsp/FilterTable.h"
#include "effect/dsp/Lanes128.h"
#include "effect/dsp/OnePoleBank.h"
#include "effect/dsp/OnePoleLanes.h"
#include "effect/dsp/SimdKernels.h"
#include "effect/dsp/SoftClipLanes.h"

namespace {

double LaneLow(__m128d v) {
  return _mm_cvtsd_f64(v);
}

// The block goes in chunks, each in four passes: the filters before the
// clips, the gains and clips, the filters after them, the branch sums and
// level. The filter passes hold only the recursions and what they need, keep
// their states in registers and wait only on those recursions, so the
// processor overlaps many samples of them; what does not wait on an earlier
// sample runs several samples to a register in the other two.
constexpr int kDriveChunk = 64;

// What the passes hand on, one array per signal so that the clips take
// several samples at once.
struct DriveChunk {
  double lowPassed[kDriveChunk];   // u; then k, u plus its clip
  double fixedSplit[kDriveChunk];  // l of the fixed branch
  double driveIn[kDriveChunk];     // a
  double driveSplit[kDriveChunk];  // l of the drive branch
  double bandIn[kDriveChunk];      // b
  double clipped[kDriveChunk];     // c, the drive branch's double clip
  double bandClipped[kDriveChunk];
  // The filters' outputs that the branch sums take.
  double fixedShelf[kDriveChunk];    // cF
  double bandLow[kDriveChunk];       // G
  double bandPresence[kDriveChunk];  // P
  double bandHigh[kDriveChunk];      // Z
  double driveLow[kDriveChunk];      // m, with its offset
  double driveHigh[kDriveChunk];     // o
};

template <class Q, class C, bool kOverlap>
struct DriveStageKernel {
  using P = Lanes2;
  using Pair = __m128d;
  using Split = typename OnePoleLanes<P>::Slot;
  using Pole = typename OnePoleLanes<Q>::Slot;

  // The filters before the clips, their states held while a block runs.
  class FiltersBeforeClips {
   public:
    explicit FiltersBeforeClips(const DriveStageFilters& f)
        : f_(f),
          splitSlots_{{&f.polesB, kPoleB0}, {&f.polesB, kPoleB1}},
          inputs_(f.biquads, kInputSlots),
          second_(f.biquads, kSecondSlots),
          splits_(splitSlots_),
          a1g_(f.polesA.g[kPoleA1]),
          a1m_(f.polesA.m[kPoleA1]),
          a1z_(f.polesA.z[kPoleA1]) {}

    // Sample i of x into the chunk.
    void Run(const double* x, int i, DriveChunk& chunk) {
      const Pair vh = inputs_.Run(P::Set1(x[i]));  // v, h
      const Pair ub = second_.Run(vh);             // u, b
      a1z_ = a1g_ * LaneLow(vh) - a1m_ * a1z_;
      const double a = a1z_ + BiquadBank::kDenormalOffset;
      const Pair l = splits_.Run(_mm_unpacklo_pd(ub, _mm_set_sd(a)));
      _mm_storel_pd(chunk.lowPassed + i, ub);
      _mm_storeh_pd(chunk.bandIn + i, ub);
      chunk.driveIn[i] = a;
      _mm_storel_pd(chunk.fixedSplit + i, l);
      _mm_storeh_pd(chunk.driveSplit + i, l);
    }

    void StoreStates() const {
      inputs_.StoreStates(f_.biquads, kInputSlots);
      second_.StoreStates(f_.biquads, kSecondSlots);
      splits_.StoreStates(splitSlots_);
      f_.polesA.z[kPoleA1] = a1z_;
    }

   private:
    // On x: the input low-pass and the band branch's high-pass.
    static constexpr int kInputSlots[2] = {kSlotInputLowPass, kSlotBandHighPass};
    // On those: the fixed branch's low-pass (on v) and the band low-pass (on h).
    static constexpr int kSecondSlots[2] = {kSlotFixedLowPass, kSlotBandLowPass};

    const DriveStageFilters& f_;
    // The band splits of the fixed (on u) and drive (on a) branches.
    const Split splitSlots_[2];
    BiquadLanes<P> inputs_;
    BiquadLanes<P> second_;
    OnePoleLanes<P> splits_;
    // The drive branch's input low-pass stands alone at its depth.
    const double a1g_, a1m_;
    double a1z_;
  };

  // The branches' gains and clips. n is rounded up to whole registers; the
  // lanes past the block are never read back.
  static void Clips(int n, double driveAmount, DriveChunk& chunk) {
    using V = typename C::V;
    const V offset = C::Set1(BiquadBank::kDenormalOffset);
    const V driveGain = C::Set1(driveAmount * kDriveClipGainPerDrive + kDriveClipGainAtZero);
    const V bandGain = C::Set1(driveAmount * kBandClipGainPerDrive);
    for (int i = 0; i < n; i += C::kLanes) {
      const V u = C::Load(chunk.lowPassed + i);
      const V fixedIn =
          C::Mul(C::Set1(kFixedClipGain), C::Add(C::Sub(u, C::Load(chunk.fixedSplit + i)), offset));
      const V driveIn =
          C::Mul(driveGain,
                 C::Add(C::Sub(C::Load(chunk.driveIn + i), C::Load(chunk.driveSplit + i)), offset));
      C::Store(chunk.lowPassed + i, C::Add(u, SoftClipLanes<C>(fixedIn)));
      C::Store(chunk.clipped + i, SoftClipLanes<C>(SoftClipLanes<C>(driveIn)));
      C::Store(chunk.bandClipped + i,
               SoftClipLanes<C>(C::Mul(bandGain, C::Load(chunk.bandIn + i))));
    }
  }

  // The filters after the clips, their states held while a block runs.
  class FiltersAfterClips {
   public:
    explicit FiltersAfterClips(const DriveStageFilters& f)
        : f_(f),
          poleSlots_{{&f.polesA, kPoleA0},
                     {&f.polesA, kPoleA2},
                     {&f.polesB, kPoleB2},
                     {&f.polesA, kPoleA3}},
          poles_(poleSlots_),
          outputs_(f.biquads, kOutputSlots) {}

    // Sample i of the chunk, from the clips to the branch sums' inputs.
    void Run(DriveChunk& chunk, int i) {
      const double c = chunk.clipped[i];
      const typename Q::V poled = poles_.Run(
          Q::Join(_mm_set_pd(c, chunk.lowPassed[i]), _mm_set_pd(chunk.bandClipped[i], c)));
      // A0, A2 and A3 pass their outputs on with the offset, B2 without.
      const typename Q::V passed = Q::Add(poled, Q::Set1(BiquadBank::kDenormalOffset));
      // The shelf on the fixed branch's m, the band's three filters on its o.
      const typename Q::V out = outputs_.Run(Q::template Permute<0, 3, 3, 3>(passed));
      const Pair fixedLow = Q::Low(out);       // cF, G
      const Pair presenceHigh = Q::High(out);  // P, Z
      _mm_storel_pd(chunk.fixedShelf + i, fixedLow);
      _mm_storeh_pd(chunk.bandLow + i, fixedLow);
      _mm_storel_pd(chunk.bandPresence + i, presenceHigh);
      _mm_storeh_pd(chunk.bandHigh + i, presenceHigh);
      _mm_storeh_pd(chunk.driveLow + i, Q::Low(passed));
      _mm_storel_pd(chunk.driveHigh + i, Q::High(poled));
    }

    void StoreStates() const {
      poles_.StoreStates(poleSlots_);
      outputs_.StoreStates(f_.biquads, kOutputSlots);
    }

   private:
    // The fixed branch's shelf, and the band branch's three outputs.
    static constexpr int kOutputSlots[4] = {kSlotFixedShelf, kSlotBandLow, kSlotBandPresence,
                                            kSlotBandHigh};

    const DriveStageFilters& f_;
    // Fixed (on k), drive low-pass and split (on c), band (on its clip).
    const Pole poleSlots_[4];
    OnePoleLanes<Q> poles_;
    BiquadLanes<Q> outputs_;
  };

  // The branches' sums and the level, on the first n samples of the chunk
  // into x, several samples at once: nothing in them waits on another
  // sample. The lanes past n, zeros, are not written back.
  static void BranchSums(const DriveChunk& chunk, int n, double levelGain, double* x) {
    using V = typename C::V;
    const auto sums = [&chunk, levelGain](int i) {
      const V cB =
          C::Add(C::Add(C::Mul(C::Mul(C::Load(chunk.bandPresence + i), C::Set1(kBandPresenceGain)),
                               C::Set1(kBandPresenceTrim)),
                        C::Mul(C::Load(chunk.bandLow + i), C::Set1(kBandLowGain))),
                 C::Mul(C::Load(chunk.bandHigh + i), C::Set1(kBandHighGain)));
      const V split = C::Add(C::Sub(C::Load(chunk.clipped + i), C::Load(chunk.driveHigh + i)),
                             C::Set1(BiquadBank::kDenormalOffset));
      const V cD =
          C::Mul(C::Add(C::Mul(split, C::Set1(kDriveClipHighMix)), C::Load(chunk.driveLow + i)),
                 C::Set1(kDriveClipOutputGain));
      return C::Mul(C::Add(C::Add(C::Load(chunk.fixedShelf + i), cB), cD), C::Set1(levelGain));
    };
    int i = 0;
    for (; i + C::kLanes <= n; i += C::kLanes) C::Store(x + i, sums(i));
    if (i < n) {
      double last[C::kLanes];
      C::Store(last, sums(i));
      for (int j = 0; i + j < n; ++j) x[i + j] = last[j];
    }
  }

  // With kOverlap, the filters after the clips of one chunk run in the same
  // loop as the filters before the clips of the next: their recursions do not
  // wait on each other, so the processor overlaps them instead of waiting on
  // each pass's in turn. That needs the states of both passes in registers:
  // SSE2 has too few, and runs each chunk's passes one after the other.
  static void Run(const DriveStageFilters& f, double* samples, int count) {
    static_assert(kDriveChunk % C::kLanes == 0);
    DriveChunk chunks[2];
    FiltersBeforeClips before(f);
    FiltersAfterClips after(f);
    int waiting = 0;  // samples of the chunk before, clipped, not yet filtered after
    for (int at = 0, index = 0;; at += kDriveChunk, index ^= 1) {
      const int n = count - at < kDriveChunk ? count - at : kDriveChunk;
      DriveChunk& fresh = chunks[index];
      DriveChunk& clipped = chunks[index ^ 1];
      double* x = samples + at;
      int i = 0;
      for (; i < n && i < waiting; ++i) {
        before.Run(x, i, fresh);
        after.Run(clipped, i);
      }
      for (; i < n; ++i) before.Run(x, i, fresh);
      for (; i < waiting; ++i) after.Run(clipped, i);
      if (waiting > 0) BranchSums(clipped, waiting, f.levelGain, x - kDriveChunk);
      if (n <= 0) break;
      // The lanes past the block clip zeros, with nothing to divide, and sum
      // zeros.
      const int whole = (n + C::kLanes - 1) / C::kLanes * C::kLanes;
      for (i = n; i < whole; ++i) {
        fresh.lowPassed[i] = fresh.fixedSplit[i] = fresh.driveIn[i] = fresh.driveSplit[i] = 0.0;
        fresh.bandIn[i] = 0.0;
        fresh.fixedShelf[i] = fresh.bandLow[i] = fresh.bandPresence[i] = fresh.bandHigh[i] = 0.0;
        fresh.driveLow[i] = fresh.driveHigh[i] = 0.0;
      }
      Clips(whole, f.driveAmount, fresh);
      if constexpr (kOverlap) {
        waiting = n;
      } else {
        for (i = 0; i < n; ++i) after.Run(fresh, i);
        BranchSums(fresh, n, f.levelGain, x);
      }
    }
    before.StoreStates();
    after.StoreStates();
  }
};

}  // namespace
