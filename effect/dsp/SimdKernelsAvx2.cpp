// The kernels on AVX2; this file alone is built with -mavx2, and runs only
// where SimdPathSupported says so.
#include "effect/dsp/BiquadSeriesKernel.h"
#include "effect/dsp/DriveStageKernel.h"
#include "effect/dsp/Lanes256.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/SimdKernels.h"

const SimdKernels kAvx2Kernels = {
    SeriesKernel<Lanes4, 2>::Run<2>,
    DriveStageKernel<Lanes4, Lanes4, true>::Run,
    RunPitchTapsInterpolatingAvx2,
    RunPitchTapsNearestAvx2,
};
