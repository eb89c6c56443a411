// The kernels on SSE2, the baseline of every x86 target.
#include "effect/dsp/BiquadSeriesKernel.h"
#include "effect/dsp/DriveStageKernel.h"
#include "effect/dsp/Lanes128.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/SimdKernels.h"

const SimdKernels kSse2Kernels = {
    SeriesKernel<Lanes2, 2>::Run<3>,
    DriveStageKernel<Lanes2x2, Lanes2x2, false>::Run,
    RunPitchTapsInterpolatingSse2,
    RunPitchTapsNearestSse2,
};
