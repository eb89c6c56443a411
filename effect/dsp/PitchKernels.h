#pragma once

#include "effect/dsp/PitchTaps.h"

// The pitch engine's taps on each instruction set (PitchKernels*.cpp), for
// the kernel table: interpolating (pitch only) and nearest (into the drive).
void RunPitchTapsInterpolatingSse2(const PitchTaps& taps);
void RunPitchTapsNearestSse2(const PitchTaps& taps);
void RunPitchTapsInterpolatingAvx2(const PitchTaps& taps);
void RunPitchTapsNearestAvx2(const PitchTaps& taps);
void RunPitchTapsInterpolatingAvx512(const PitchTaps& taps);
void RunPitchTapsNearestAvx512(const PitchTaps& taps);
