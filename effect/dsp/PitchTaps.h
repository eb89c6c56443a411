#pragma once

// One run of pitch-engine samples whose sweep is already known (the phases,
// triangle and depth each sample had) and whose inputs are already in the
// delay line: what the taps read and the crossfade gives.
struct PitchTaps {
  const double* line;
  int length;
  int writeIndex;  // where the run's first sample was written
  double direction;
  bool addDry;
  const double* phase1;
  const double* phase2;
  const double* triangle;
  const double* depth;
  const double* dry;
  // For each sample, what the line held where the next sample was written,
  // before it was: the interpolating taps read it at the far end.
  const double* old;
  double* y;
  int count;
};

// The kernels may compute up to kPitchTapsPadding - 1 samples past count:
// the arrays are that much longer, and hold values that keep the taps inside
// the line (zeros at first, earlier samples' values later).
inline constexpr int kPitchTapsPadding = 8;
