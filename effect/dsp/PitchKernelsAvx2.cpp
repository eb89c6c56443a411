// The pitch engine's taps on AVX2, four samples at a time; this file alone
// is built with -mavx2, and runs only where SimdPathSupported says so.
#include "effect/dsp/Lanes256.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/PitchTapsKernel.h"

namespace {

// Four indices to a 128-bit register.
struct Indices4 {
  using V = __m128i;
  static V Set1(int v) { return _mm_set1_epi32(v); }
  static V Ramp(int first) { return _mm_setr_epi32(first, first + 1, first + 2, first + 3); }
  static V Add(V a, V b) { return _mm_add_epi32(a, b); }
  static V Wrap(V i, V length) {
    return _mm_sub_epi32(i, _mm_andnot_si128(_mm_cmplt_epi32(i, length), length));
  }
  static V Truncate(__m256d v) { return _mm256_cvttpd_epi32(v); }
  static __m256d ToDouble(V i) { return _mm256_cvtepi32_pd(i); }
  // The masked form, all lanes on: the plain one starts from an undefined
  // register, which the compiler warns about.
  static __m256d Gather(const double* line, V i) {
    return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), line, i,
                                    _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
  }
};

using Kernel = PitchTapsKernel<Lanes4, Indices4>;

}  // namespace

void RunPitchTapsInterpolatingAvx2(const PitchTaps& taps) {
  Kernel::Run<true>(taps);
}
void RunPitchTapsNearestAvx2(const PitchTaps& taps) {
  Kernel::Run<false>(taps);
}
