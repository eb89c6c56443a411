// The kernels on AVX2; this file alone is built with -mavx2, and runs only
// where SimdPathSupported says so.
#include "effect/BiquadSeriesKernel.h"
#include "effect/DriveStageKernel.h"
#include "effect/Lanes256.h"
#include "effect/PitchKernels.h"
#include "effect/SimdKernels.h"

const SimdKernels kAvx2Kernels = {
    SeriesKernel<Lanes4, 2>::Run<2>,
    DriveStageKernel<Lanes4, Lanes4, true>::Run,
    RunPitchTapsInterpolatingAvx2,
    RunPitchTapsNearestAvx2,
};
