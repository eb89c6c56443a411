#pragma once

// Vector operations on 512-bit registers, for the AVX-512 kernel file.
// Internal linkage keeps them out of every other file.
#include <immintrin.h>

namespace {

// Eight doubles to a register.
struct Lanes8 {
  using V = __m512d;
  using Mask = __mmask8;
  static constexpr int kLanes = 8;

  static V Load(const double* p) { return _mm512_loadu_pd(p); }
  static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
  // The first `count` (1 to 8) values of p, lanes past them zero, and back;
  // memory past them is not touched.
  static Mask FirstLanes(int count) { return static_cast<Mask>((1u << count) - 1); }
  static V LoadFirst(const double* p, int count) {
    return _mm512_maskz_loadu_pd(FirstLanes(count), p);
  }
  static void StoreFirst(double* p, int count, V v) {
    _mm512_mask_storeu_pd(p, FirstLanes(count), v);
  }
  static V Set1(double v) { return _mm512_set1_pd(v); }
  static V Add(V a, V b) { return _mm512_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm512_div_pd(a, b); }
  static V AndNot(V a, V b) { return _mm512_andnot_pd(a, b); }
  static Mask Less(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OS); }
  static Mask GreaterEqual(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GE_OS); }
  static V Select(Mask m, V fresh, V old) { return _mm512_mask_blend_pd(m, old, fresh); }
  static Mask Both(Mask a, Mask b) { return a & b; }
  static bool Any(Mask m) { return m != 0; }
  // Lanes where low < v <= high.
  static Mask Between(V v, V low, V high) {
    return Less(low, v) & _mm512_cmp_pd_mask(v, high, _CMP_LE_OS);
  }
  // Lane 0 takes the last lane of `previous`, lane i lane i - 1 of `current`.
  static V ShiftIn(V previous, V current) {
    // Indices 0 to 7 pick from `previous`, 8 to 15 from `current`.
    const __m512i order = _mm512_set_epi64(14, 13, 12, 11, 10, 9, 8, 7);
    return _mm512_permutex2var_pd(previous, order, current);
  }
  static double Lane(V v, int lane) {
    return _mm512_cvtsd_f64(_mm512_permutex2var_pd(v, _mm512_set1_epi64(lane), v));
  }
};

}  // namespace
