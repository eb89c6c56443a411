#pragma once

// The biquad series as a wavefront, for any lane width L (Lanes128.h and its
// siblings): at step n, lane i of register k runs stage j = kLanes k + i of a
// group on sample n - kSkew j, so the lanes never wait on each other. With a
// skew of 2 a stage takes what the stage before it passed on two steps
// earlier: the hand-off from stage to stage (a whole biquad's latency) spans
// two steps, and a step is bounded by one stage's own recursion and by the
// processor's throughput instead. Each lane does exactly the scalar
// operations of BiquadBank::Run, in the same order, so the results are the
// same to the bit whatever the width and skew. Included only by the kernel
// files; internal linkage keeps each width's copy apart.
#include "effect/dsp/BiquadBank.h"
#include "effect/dsp/BiquadLanes.h"

namespace {

template <class L, int kSkew>
struct SeriesKernel {
  static_assert(kSkew == 1 || kSkew == 2);
  using V = typename L::V;
  using Mask = typename L::Mask;
  static constexpr int kLanes = L::kLanes;

  struct StagePack {
    V b0, b1, b2, a1, a2;
    V x1, x2, y1, y2;
    V passed;  // each lane's output plus the offset, from the last step
    V handed;  // what the next stages take: passed, kSkew steps ago
  };

  // The packs' share of one wavefront step. `first` carries, in every lane,
  // what stage 0 takes. Where kMasked, lanes outside `active` (that hold no
  // sample of the block) keep their states, and packs not `live` are skipped.
  template <int kPacks, bool kMasked>
  static void Step(StagePack (&packs)[kPacks], V first, const Mask* active, const bool* live) {
    const V offset = L::Set1(BiquadBank::kDenormalOffset);
    // Inputs first, from the previous step's outputs, before any pack moves on.
    V inputs[kPacks];
    inputs[0] = L::ShiftIn(first, packs[0].handed);
    for (int k = 1; k < kPacks; ++k) inputs[k] = L::ShiftIn(packs[k - 1].handed, packs[k].handed);
    for (int k = 0; k < kPacks; ++k) {
      if (kMasked && !live[k]) continue;
      StagePack& p = packs[k];
      const V x = inputs[k];
      const V y = BiquadOutput<L>(p.b0, p.b1, p.b2, p.a1, p.a2, x, p.x1, p.x2, p.y1, p.y2);
      if constexpr (kMasked) {
        const Mask keep = active[k];
        p.x2 = L::Select(keep, p.x1, p.x2);
        p.x1 = L::Select(keep, x, p.x1);
        p.y2 = L::Select(keep, p.y1, p.y2);
        p.y1 = L::Select(keep, y, p.y1);
      } else {
        p.x2 = p.x1;
        p.x1 = x;
        p.y2 = p.y1;
        p.y1 = y;
      }
      if constexpr (kSkew == 2) {
        p.handed = p.passed;
        p.passed = L::Add(y, offset);
      } else {
        p.passed = L::Add(y, offset);
        p.handed = p.passed;
      }
    }
  }

  template <int kPacks>
  static void RunGroup(BiquadSlots& s, int first, int stages, double* samples, int count) {
    StagePack packs[kPacks];
    V stageOfLane[kPacks];
    int firstStep[kPacks], lastStep[kPacks];  // the steps where a pack is live
    for (int k = 0; k < kPacks; ++k) {
      const int slot = first + kLanes * k;
      const int held = stages - kLanes * k < kLanes ? stages - kLanes * k : kLanes;
      StagePack& p = packs[k];
      p.b0 = L::LoadFirst(s.b0 + slot, held);
      p.b1 = L::LoadFirst(s.b1 + slot, held);
      p.b2 = L::LoadFirst(s.b2 + slot, held);
      p.a1 = L::LoadFirst(s.a1 + slot, held);
      p.a2 = L::LoadFirst(s.a2 + slot, held);
      p.x1 = L::LoadFirst(s.x1 + slot, held);
      p.x2 = L::LoadFirst(s.x2 + slot, held);
      p.y1 = L::LoadFirst(s.y1 + slot, held);
      p.y2 = L::LoadFirst(s.y2 + slot, held);
      p.passed = L::Set1(0.0);
      p.handed = p.passed;
      double stage[kLanes];  // kSkew times the stage, to compare with the step
      for (int i = 0; i < kLanes; ++i) stage[i] = kSkew * (kLanes * k + i);
      stageOfLane[k] = L::Load(stage);
      // From the step where the pack's first stage takes sample 0 to the one
      // where its last stage has handed on the block's last (with a skew of
      // 2, one step after it computed it).
      firstStep[k] = kSkew * kLanes * k;
      lastStep[k] = count - 1 + kSkew * (kLanes * k + held - 1) + (kSkew - 1);
    }

    // Stage i works on sample t - kSkew i at step t; the steps where some
    // stage has no sample (filling and draining the wavefront) keep those
    // stages still.
    const int last = stages - 1;
    const int lag = kSkew * last;
    const int steps = count + lag;
    // Stage i has a sample when t - count < kSkew i <= t, and exists when
    // i <= last. A pack none of whose stages has one, and that has none to
    // hand on, stays as it is.
    const auto edgeStep = [&](int t) {
      const V input = L::Set1(t < count ? samples[t] : 0.0);
      const V low = L::Set1(t - count);
      const V high = L::Set1(t < lag ? t : lag);
      Mask active[kPacks];
      bool live[kPacks];
      for (int k = 0; k < kPacks; ++k) {
        active[k] = L::Between(stageOfLane[k], low, high);
        live[k] = t >= firstStep[k] && t <= lastStep[k];
      }
      Step<kPacks, true>(packs, input, active, live);
    };
    // RunFitted gives a group no more registers than its stages need, so the
    // last stage is in the last one; a fixed index keeps the packs in
    // registers.
    const auto output = [&](int t) {
      samples[t - lag] = L::Lane(packs[kPacks - 1].passed, last % kLanes);
    };
    // Filling, every stage on a sample, draining: each in a loop of its own,
    // so that the edges' masks cost the middle no registers.
    int t = 0;
    for (; t < lag && t < steps; ++t) edgeStep(t);
    for (; t < count; ++t) {
      Step<kPacks, false>(packs, L::Set1(samples[t]), nullptr, nullptr);
      output(t);
    }
    for (; t < steps; ++t) {
      edgeStep(t);
      output(t);
    }

    for (int k = 0; k < kPacks; ++k) {
      const int slot = first + kLanes * k;
      const int held = stages - kLanes * k < kLanes ? stages - kLanes * k : kLanes;
      L::StoreFirst(s.x1 + slot, held, packs[k].x1);
      L::StoreFirst(s.x2 + slot, held, packs[k].x2);
      L::StoreFirst(s.y1 + slot, held, packs[k].y1);
      L::StoreFirst(s.y2 + slot, held, packs[k].y2);
    }
  }

  // A group in as few registers as hold its stages.
  template <int kMaxPacks>
  static void RunFitted(BiquadSlots& s, int first, int stages, double* samples, int count) {
    if constexpr (kMaxPacks > 1) {
      if (stages <= kLanes * (kMaxPacks - 1)) {
        RunFitted<kMaxPacks - 1>(s, first, stages, samples, count);
        return;
      }
    }
    RunGroup<kMaxPacks>(s, first, stages, samples, count);
  }

  // Groups of up to kPacksPerGroup registers: the more stages a wavefront
  // holds, the fewer times the block is walked, as long as their states fit
  // in registers.
  template <int kPacksPerGroup>
  static void Run(BiquadSlots& s, int first, int last, double* samples, int count) {
    constexpr int kGroupStages = kLanes * kPacksPerGroup;
    for (int slot = first; slot <= last; slot += kGroupStages) {
      const int stages = last - slot + 1 < kGroupStages ? last - slot + 1 : kGroupStages;
      RunFitted<kPacksPerGroup>(s, slot, stages, samples, count);
    }
  }
};

}  // namespace
