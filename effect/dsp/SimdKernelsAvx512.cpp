// The kernels on AVX-512; this file alone is built for it, and runs only
// where SimdPathSupported says so. The drive stage has no more than four
// branches' lanes to fill, so it keeps 256-bit registers (of which AVX-512
// has twice as many).
#include "effect/dsp/BiquadSeriesKernel.h"
#include "effect/dsp/DriveStageKernel.h"
#include "effect/dsp/Lanes256.h"
#include "effect/dsp/Lanes512.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/SimdKernels.h"

const SimdKernels kAvx512Kernels = {
    SeriesKernel<Lanes8, 2>::Run<3>,
    DriveStageKernel<Lanes4, Lanes8, true>::Run,
    RunPitchTapsInterpolatingAvx512,
    RunPitchTapsNearestAvx512,
};
