// The pitch engine's taps on SSE2, two samples at a time.
#include "effect/dsp/Lanes128.h"
#include "effect/dsp/PitchKernels.h"
#include "effect/dsp/PitchTapsKernel.h"

namespace {

// Two indices in general registers: SSE2 reads the line one sample at a
// time, so the index arithmetic is cheaper there than in vector lanes.
struct Indices2 {
  struct V {
    int lo, hi;
  };
  static V Set1(int v) { return {v, v}; }
  static V Ramp(int first) { return {first, first + 1}; }
  static V Add(V a, V b) { return {a.lo + b.lo, a.hi + b.hi}; }
  static V Wrap(V i, V length) {
    return {i.lo >= length.lo ? i.lo - length.lo : i.lo,
            i.hi >= length.hi ? i.hi - length.hi : i.hi};
  }
  static V Truncate(__m128d v) {
    const __m128i i = _mm_cvttpd_epi32(v);
    return {_mm_cvtsi128_si32(i), _mm_cvtsi128_si32(_mm_srli_si128(i, 4))};
  }
  static __m128d ToDouble(V i) { return _mm_setr_pd(i.lo, i.hi); }
  static __m128d Gather(const double* line, V i) { return _mm_setr_pd(line[i.lo], line[i.hi]); }
};

using Kernel = PitchTapsKernel<Lanes2, Indices2>;

}  // namespace

void RunPitchTapsInterpolatingSse2(const PitchTaps& taps) {
  Kernel::Run<true>(taps);
}
void RunPitchTapsNearestSse2(const PitchTaps& taps) {
  Kernel::Run<false>(taps);
}
