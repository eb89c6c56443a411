#pragma once

#include <algorithm>

// The three arrays of a bank, as the block kernels read and advance them.
struct OnePoleSlots {
  static constexpr int kSlots = 8;
  double g[kSlots] = {};
  double m[kSlots] = {};
  double z[kSlots] = {};
};

// Eight one-pole low-pass slots: y = g x - m z, with g = 1 - d and m = -d.
// Callers add the denormal offset where the drive path asks for it.
class OnePoleBank {
 public:
  static constexpr int kSlots = OnePoleSlots::kSlots;

  // Zeroes every coefficient and state.
  void Clear();
  // Silence in every slot's state; the coefficients stay.
  void ClearStates() { std::fill(s_.z, s_.z + OnePoleSlots::kSlots, 0.0); }
  // Designs a slot for the corner frequency; its state is kept.
  void Design(int slot, double cutoffHz, double sampleRate);
  double Gain(int slot) const { return s_.g[slot]; }
  double Feedback(int slot) const { return s_.m[slot]; }
  double State(int slot) const { return s_.z[slot]; }
  // For the block kernels.
  OnePoleSlots& Slots() { return s_; }

  double Run(int slot, double x) {
    const double y = s_.g[slot] * x - s_.m[slot] * s_.z[slot];
    s_.z[slot] = y;
    return y;
  }

 private:
  OnePoleSlots s_;
};
