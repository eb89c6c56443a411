#pragma once

// The effect's 32 biquad slots as structure of arrays, so that the cascades
// run slots by index over contiguous coefficients and states.

// The last two inputs and outputs of a slot.
struct BiquadState {
  double x1 = 0.0;
  double x2 = 0.0;
  double y1 = 0.0;
  double y2 = 0.0;
};

// The nine arrays of a bank, as the block kernels of every instruction set
// read and advance them.
struct BiquadSlots {
  static constexpr int kSlots = 32;
  double b0[kSlots] = {};
  double b1[kSlots] = {};
  double b2[kSlots] = {};
  double a1[kSlots] = {};
  double a2[kSlots] = {};
  double x1[kSlots] = {};
  double x2[kSlots] = {};
  double y1[kSlots] = {};
  double y2[kSlots] = {};
};

struct BiquadCoefficients {
  double b0 = 0.0;
  double b1 = 0.0;
  double b2 = 0.0;
  double a1 = 0.0;
  double a2 = 0.0;
};

class BiquadBank {
 public:
  static constexpr int kSlots = BiquadSlots::kSlots;
  // Every recursive stage passes this on with its output, against denormals.
  static constexpr double kDenormalOffset = 1e-20;
  static constexpr double kTinyState = 1e-40;

  // Zeroes every coefficient and state.
  void Clear();
  // Silence in every slot's delays; the coefficients stay.
  void ClearStates();
  // Replaces a slot's coefficients; its state is kept.
  void SetCoefficients(int slot, const BiquadCoefficients& c);
  BiquadCoefficients Coefficients(int slot) const;
  BiquadState State(int slot) const { return {s_.x1[slot], s_.x2[slot], s_.y1[slot], s_.y2[slot]}; }
  // For the block kernels.
  BiquadSlots& Slots() { return s_; }

  // Sets output states below kTinyState in magnitude to zero. A stage fed
  // exact silence (the input filters) or a constant (the high-pass after the
  // band clip) decays towards zero and, through rounding, ends in a cycle of
  // subnormal numbers that slows every operation on them; the offset on the
  // stage's output does not reach its own state. Once per block is enough to
  // stop that, and the threshold lies far below anything an output can show:
  // each stage passes on its output plus 1e-20, whose last bit is 1.5e-36.
  void FlushTinyStates();

  // Runs one slot on one sample and returns its output plus the offset. The
  // state keeps the output itself and the input exactly as received.
  double Run(int slot, double x) {
    const double y = s_.b0[slot] * x + s_.b1[slot] * s_.x1[slot] + s_.b2[slot] * s_.x2[slot] -
                     s_.a1[slot] * s_.y1[slot] - s_.a2[slot] * s_.y2[slot];
    s_.x2[slot] = s_.x1[slot];
    s_.x1[slot] = x;
    s_.y2[slot] = s_.y1[slot];
    s_.y1[slot] = y;
    return y + kDenormalOffset;
  }

  // Runs slots first..last in series on every sample of `samples`, in place;
  // the same results as Run on each sample and slot in turn, on the active
  // instruction set (SimdPath.h). The slots are worked in groups over the
  // block, each group as a wavefront (its stage j on sample n - j, as many
  // stages to a vector register as it has lanes) so that the processor
  // overlaps the stages instead of waiting on each in turn.
  void RunSeries(int first, int last, double* samples, int count);

 private:
  BiquadSlots s_;
};
