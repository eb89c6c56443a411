// The pitch engine's taps on AVX-512, eight samples at a time; this file
// alone is built for it, and runs only where SimdPathSupported says so.
#include "effect/dsp/Lanes512.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/PitchTapsKernel.h"

namespace {

// Eight indices to a 256-bit register.
struct Indices8 {
  using V = __m256i;
  static V Set1(int v) { return _mm256_set1_epi32(v); }
  static V Ramp(int first) {
    return _mm256_add_epi32(_mm256_set1_epi32(first), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
  }
  static V Add(V a, V b) { return _mm256_add_epi32(a, b); }
  static V Wrap(V i, V length) {
    return _mm256_sub_epi32(i, _mm256_andnot_si256(_mm256_cmpgt_epi32(length, i), length));
  }
  // The zero-masked forms, all lanes on: the plain ones start from an
  // undefined register, which the compiler warns about.
  static V Truncate(__m512d v) { return _mm512_maskz_cvttpd_epi32(0xFF, v); }
  static __m512d ToDouble(V i) { return _mm512_maskz_cvtepi32_pd(0xFF, i); }
  static __m512d Gather(const double* line, V i) {
    return _mm512_mask_i32gather_pd(_mm512_setzero_pd(), 0xFF, i, line, 8);
  }
};

using Kernel = PitchTapsKernel<Lanes8, Indices8>;

}  // namespace

void RunPitchTapsInterpolatingAvx512(const PitchTaps& taps) {
  Kernel::Run<true>(taps);
}
void RunPitchTapsNearestAvx512(const PitchTaps& taps) {
  Kernel::Run<false>(taps);
}
