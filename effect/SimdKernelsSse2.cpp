// The kernels on SSE2, the baseline of every x86 target.
#include "effect/BiquadSeriesKernel.h"
#include "effect/DriveStageKernel.h"
#include "effect/Lanes128.h"
#include "effect/PitchKernels.h"
#include "effect/SimdKernels.h"

const SimdKernels kSse2Kernels = {
    SeriesKernel<Lanes2, 2>::Run<3>,
    DriveStageKernel<Lanes2x2, Lanes2x2, false>::Run,
    RunPitchTapsInterpolatingSse2,
    RunPitchTapsNearestSse2,
};
