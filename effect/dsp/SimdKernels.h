#pragma once

#include "effect/dsp/BiquadBank.h"
#include "effect/dsp/OnePoleBank.h"
#include "effect/dsp/PitchTaps.h"
#include "effect/dsp/SimdPath.h"

// What the drive stage (input filter, three clipping branches, level) reads
// and advances.
struct DriveStageFilters {
  BiquadSlots& biquads;
  OnePoleSlots& polesA;
  OnePoleSlots& polesB;
  double driveAmount;
  double levelGain;
};

// The block kernels of one instruction set. Each gives the same bits as the
// per-sample code it replaces (BiquadBank::Run, DrivePath::ProcessSample).
struct SimdKernels {
  // BiquadBank::RunSeries, with first <= last and count > 0.
  void (*runSeries)(BiquadSlots& slots, int first, int last, double* samples, int count);
  // Everything before the tone pair, on each sample of `samples` in place.
  void (*runDriveStage)(const DriveStageFilters& filters, double* samples, int count);
  // The pitch engine's taps (PitchEngine::Step after its sweep), reading
  // between samples or rounding down.
  void (*runPitchTapsInterpolating)(const PitchTaps& taps);
  void (*runPitchTapsNearest)(const PitchTaps& taps);
};

extern const SimdKernels kSse2Kernels;
extern const SimdKernels kAvx2Kernels;
extern const SimdKernels kAvx512Kernels;

const SimdKernels& KernelsFor(SimdPath path);
