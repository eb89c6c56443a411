// The pitch engine's taps on SSE2: two samples at a time, the line read one
// sample at a time (SSE2 has no gather).
#include "effect/Lanes128.h"
#include "effect/PitchKernels.h"
#include "effect/PitchTapsKernel.h"

namespace {

// Two indices in the low lanes of a register.
struct Indices2 {
  using V = __m128i;
  static V Set1(int v) { return _mm_set1_epi32(v); }
  static V Ramp(int first) { return _mm_setr_epi32(first, first + 1, 0, 0); }
  static V Add(V a, V b) { return _mm_add_epi32(a, b); }
  static V Wrap(V i, V length) {
    return _mm_sub_epi32(i, _mm_andnot_si128(_mm_cmplt_epi32(i, length), length));
  }
  static V Truncate(__m128d v) { return _mm_cvttpd_epi32(v); }
  static __m128d ToDouble(V i) { return _mm_cvtepi32_pd(i); }
  static __m128d Gather(const double* line, V i) {
    return _mm_setr_pd(line[_mm_cvtsi128_si32(i)], line[_mm_cvtsi128_si32(_mm_srli_si128(i, 4))]);
  }
};

using Kernel = PitchTapsKernel<Lanes2, Indices2>;

}  // namespace

void RunPitchTapsInterpolatingSse2(const PitchTaps& taps) {
  Kernel::Run<true>(taps);
}
void RunPitchTapsNearestSse2(const PitchTaps& taps) {
  Kernel::Run<false>(taps);
}
