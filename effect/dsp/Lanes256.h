#pragma once

// Vector operations on 256-bit registers, for the AVX2 and AVX-512 kernel
// files, which build them for their own instruction set. Internal linkage
// keeps those copies apart.
#include <immintrin.h>

namespace {

// Four doubles to a register.
struct Lanes4 {
  using V = __m256d;
  using Mask = __m256d;
  static constexpr int kLanes = 4;

  static V Join(__m128d lo, __m128d hi) { return _mm256_set_m128d(hi, lo); }
  static __m128d Low(V v) { return _mm256_castpd256_pd128(v); }
  static __m128d High(V v) { return _mm256_extractf128_pd(v, 1); }
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  // The first `count` (1 to 4) values of p, lanes past them zero, and back;
  // memory past them is not touched.
  static __m256i FirstLanes(int count) {
    return _mm256_cmpgt_epi64(_mm256_set1_epi64x(count), _mm256_setr_epi64x(0, 1, 2, 3));
  }
  static V LoadFirst(const double* p, int count) {
    return _mm256_maskload_pd(p, FirstLanes(count));
  }
  static void StoreFirst(double* p, int count, V v) {
    _mm256_maskstore_pd(p, FirstLanes(count), v);
  }
  static V Set1(double v) { return _mm256_set1_pd(v); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V AndNot(V a, V b) { return _mm256_andnot_pd(a, b); }
  static Mask Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OS); }
  static Mask GreaterEqual(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OS); }
  static V Select(Mask m, V fresh, V old) { return _mm256_blendv_pd(old, fresh, m); }
  static Mask Both(Mask a, Mask b) { return _mm256_and_pd(a, b); }
  static bool Any(Mask m) { return _mm256_movemask_pd(m) != 0; }
  // Lane j takes lane kj of v.
  template <int k0, int k1, int k2, int k3>
  static V Permute(V v) {
    return _mm256_permute4x64_pd(v, k0 | (k1 << 2) | (k2 << 4) | (k3 << 6));
  }
  // Lanes where low < v <= high.
  static Mask Between(V v, V low, V high) {
    return _mm256_and_pd(Less(low, v), _mm256_cmp_pd(v, high, _CMP_LE_OS));
  }
  // Lane 0 takes the last lane of `previous`, lane i lane i - 1 of `current`.
  static V ShiftIn(V previous, V current) {
    const V middle = _mm256_permute2f128_pd(previous, current, 0x21);
    return _mm256_shuffle_pd(middle, current, 0x5);
  }
  static double Lane(V v, int lane) {
    const __m256i pick = _mm256_setr_epi32(2 * lane, 2 * lane + 1, 0, 0, 0, 0, 0, 0);
    const __m256i picked = _mm256_permutevar8x32_epi32(_mm256_castpd_si256(v), pick);
    return _mm256_cvtsd_f64(_mm256_castsi256_pd(picked));
  }
};

}  // namespace
