#include "tools/Pcm16.h"

#include <emmintrin.h>

namespace render {
namespace {

// Every x86 target has SSE2; its conversion rounds to nearest even, as
// lrintf does, and gives 0x80000000 for what does not fit.
constexpr float kToFloat = 1.0f / 32768.0f;
// 2^31; also the first float at or above 2^31 - 1, from where samples clip.
constexpr float kFromFloat = 2147483648.0f;

__m128i SwapBytes(__m128i v) {
  return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

std::int16_t SwapBytes(std::int16_t s) {
  const auto u = static_cast<std::uint16_t>(s);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>((u << 8) | (u >> 8)));
}

// Four floats to four integers that fit 16 bits, as 32-bit lanes.
__m128i ToPcm16Lanes(__m128 x) {
  const __m128 scaled = _mm_mul_ps(x, _mm_set1_ps(kFromFloat));
  const __m128i clip = _mm_castps_si128(_mm_cmpge_ps(scaled, _mm_set1_ps(kFromFloat)));
  const __m128i value = _mm_srai_epi32(_mm_cvtps_epi32(scaled), 16);
  return _mm_or_si128(_mm_andnot_si128(clip, value), _mm_and_si128(clip, _mm_set1_epi32(0x7FFF)));
}

}  // namespace

void Pcm16ToFloat(const std::int16_t* in, std::size_t count, bool swapBytes, float* out) {
  const __m128 scale = _mm_set1_ps(kToFloat);
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    if (swapBytes) v = SwapBytes(v);
    // Each sample into the upper half of a 32-bit lane, shifted down with its sign.
    const __m128i lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
    const __m128i hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
    _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(lo), scale));
    _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(hi), scale));
  }
  for (; i < count; ++i) {
    out[i] = static_cast<float>(swapBytes ? SwapBytes(in[i]) : in[i]) * kToFloat;
  }
}

void FloatToPcm16(const float* in, std::size_t count, bool swapBytes, std::int16_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i lo = ToPcm16Lanes(_mm_loadu_ps(in + i));
    const __m128i hi = ToPcm16Lanes(_mm_loadu_ps(in + i + 4));
    __m128i v = _mm_packs_epi32(lo, hi);
    if (swapBytes) v = SwapBytes(v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), v);
  }
  for (; i < count; ++i) {
    const auto s = static_cast<std::int16_t>(_mm_cvtsi128_si32(ToPcm16Lanes(_mm_set_ss(in[i]))));
    out[i] = swapBytes ? SwapBytes(s) : s;
  }
}

}  // namespace render
