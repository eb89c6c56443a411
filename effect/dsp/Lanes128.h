#pragma once

// Vector operations on 128-bit registers, for the kernels of every
// instruction set (each kernel file builds them with its own). Internal
// linkage keeps the copies built for different instruction sets apart.
#include <emmintrin.h>

namespace {

// Two doubles to a register.
struct Lanes2 {
  using V = __m128d;
  using Mask = __m128d;
  static constexpr int kLanes = 2;

  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  // The first `count` (1 or 2) values of p, lanes past them zero, and back.
  static V LoadFirst(const double* p, int count) {
    return count >= 2 ? _mm_loadu_pd(p) : _mm_load_sd(p);
  }
  static void StoreFirst(double* p, int count, V v) {
    if (count >= 2) {
      _mm_storeu_pd(p, v);
    } else {
      _mm_store_sd(p, v);
    }
  }
  static V Set1(double v) { return _mm_set1_pd(v); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm_div_pd(a, b); }
  static V AndNot(V a, V b) { return _mm_andnot_pd(a, b); }
  static Mask Less(V a, V b) { return _mm_cmplt_pd(a, b); }
  static Mask GreaterEqual(V a, V b) { return _mm_cmpge_pd(a, b); }
  static V Select(Mask m, V fresh, V old) {
    return _mm_or_pd(_mm_and_pd(m, fresh), _mm_andnot_pd(m, old));
  }
  // Lanes where low < v <= high.
  static Mask Between(V v, V low, V high) {
    return _mm_and_pd(Less(low, v), _mm_cmple_pd(v, high));
  }
  // Lane 0 takes the last lane of `previous`, lane i lane i - 1 of `current`.
  static V ShiftIn(V previous, V current) { return _mm_shuffle_pd(previous, current, 1); }
  static double Lane(V v, int lane) { return _mm_cvtsd_f64(lane == 0 ? v : _mm_unpackhi_pd(v, v)); }
};

// Four doubles as two registers.
struct Lanes2x2 {
  struct V {
    __m128d lo, hi;
  };
  using Mask = V;
  static constexpr int kLanes = 4;

  static V Join(__m128d lo, __m128d hi) { return {lo, hi}; }
  static __m128d Low(V v) { return v.lo; }
  static __m128d High(V v) { return v.hi; }
  static V Load(const double* p) { return {Lanes2::Load(p), Lanes2::Load(p + 2)}; }
  static void Store(double* p, V v) {
    Lanes2::Store(p, v.lo);
    Lanes2::Store(p + 2, v.hi);
  }
  static V Set1(double v) { return {Lanes2::Set1(v), Lanes2::Set1(v)}; }
  static V Add(V a, V b) { return {Lanes2::Add(a.lo, b.lo), Lanes2::Add(a.hi, b.hi)}; }
  static V Sub(V a, V b) { return {Lanes2::Sub(a.lo, b.lo), Lanes2::Sub(a.hi, b.hi)}; }
  static V Mul(V a, V b) { return {Lanes2::Mul(a.lo, b.lo), Lanes2::Mul(a.hi, b.hi)}; }
  static V Div(V a, V b) { return {Lanes2::Div(a.lo, b.lo), Lanes2::Div(a.hi, b.hi)}; }
  static V AndNot(V a, V b) { return {Lanes2::AndNot(a.lo, b.lo), Lanes2::AndNot(a.hi, b.hi)}; }
  static Mask Less(V a, V b) { return {Lanes2::Less(a.lo, b.lo), Lanes2::Less(a.hi, b.hi)}; }
  static Mask GreaterEqual(V a, V b) {
    return {Lanes2::GreaterEqual(a.lo, b.lo), Lanes2::GreaterEqual(a.hi, b.hi)};
  }
  static V Select(Mask m, V fresh, V old) {
    return {Lanes2::Select(m.lo, fresh.lo, old.lo), Lanes2::Select(m.hi, fresh.hi, old.hi)};
  }
  static Mask Both(Mask a, Mask b) { return {_mm_and_pd(a.lo, b.lo), _mm_and_pd(a.hi, b.hi)}; }
  static bool Any(Mask m) { return _mm_movemask_pd(_mm_or_pd(m.lo, m.hi)) != 0; }
  // Lane j takes lane kj of v.
  template <int k0, int k1, int k2, int k3>
  static V Permute(V v) {
    return {Pick<k0, k1>(v), Pick<k2, k3>(v)};
  }
  template <int k0, int k1>
  static __m128d Pick(V v) {
    return _mm_shuffle_pd(k0 < 2 ? v.lo : v.hi, k1 < 2 ? v.lo : v.hi, (k0 & 1) | ((k1 & 1) << 1));
  }
};

}  // namespace
