#pragma once
// What a render's output holds, gathered block by block: the peak and RMS of
// the finite samples, how many went beyond full scale, how many are not
// finite at all.

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

class SignalStats {
 public:
  void Add(const float* samples, long long count) {
    counted_ += count;
    // Four lanes of sums, peaks and counts, sample i in lane i mod 4: the
    // additions do not wait on each other and the totals are the same on
    // every run.
    const __m128 magnitudeBits = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 largestFinite = _mm_set1_ps(kLargestFinite);
    const __m128 fullScale = _mm_set1_ps(1.0f);
    __m128 peaks = _mm_set1_ps(peak_);
    __m128i nonFinite = _mm_setzero_si128();
    __m128i clipped = _mm_setzero_si128();
    __m128d sums01 = _mm_setzero_pd();
    __m128d sums23 = _mm_setzero_pd();
    long long i = 0;
    // The lane counts stay far below 2^31 for the blocks a render adds.
    for (; i + 4 <= count; i += 4) {
      const __m128 magnitude = _mm_and_ps(_mm_loadu_ps(samples + i), magnitudeBits);
      // NaN fails every comparison: it is counted as not finite and kept as 0.
      const __m128 finite = _mm_cmple_ps(magnitude, largestFinite);
      const __m128 kept = _mm_and_ps(magnitude, finite);
      nonFinite =
          _mm_sub_epi32(nonFinite, _mm_castps_si128(_mm_cmpnle_ps(magnitude, largestFinite)));
      clipped = _mm_sub_epi32(clipped, _mm_castps_si128(_mm_cmpgt_ps(kept, fullScale)));
      peaks = _mm_max_ps(peaks, kept);
      const __m128d kept01 = _mm_cvtps_pd(kept);
      const __m128d kept23 = _mm_cvtps_pd(_mm_movehl_ps(kept, kept));
      sums01 = _mm_add_pd(sums01, _mm_mul_pd(kept01, kept01));
      sums23 = _mm_add_pd(sums23, _mm_mul_pd(kept23, kept23));
    }
    double sums[4];
    _mm_storeu_pd(sums, sums01);
    _mm_storeu_pd(sums + 2, sums23);
    float peak[4];
    _mm_storeu_ps(peak, peaks);
    std::int32_t counts[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts), nonFinite);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(counts + 4), clipped);
    for (int lane = 0; lane < 4; ++lane) {
      peak_ = std::max(peak_, peak[lane]);
      nonFinite_ += counts[lane];
      clipped_ += counts[4 + lane];
    }
    for (; i < count; ++i) {
      const float kept = Kept(samples[i], nonFinite_, clipped_);
      peak_ = std::max(peak_, kept);
      sums[0] += static_cast<double>(kept) * static_cast<double>(kept);
    }
    for (int lane = 0; lane < 4; ++lane) sumSquares_[lane] += sums[lane];
  }

  double Peak() const { return static_cast<double>(peak_); }
  double Rms() const {
    const double sum = (sumSquares_[0] + sumSquares_[1]) + (sumSquares_[2] + sumSquares_[3]);
    const long long finite = counted_ - nonFinite_;
    return finite > 0 ? std::sqrt(sum / static_cast<double>(finite)) : 0.0;
  }
  long long Clipped() const { return clipped_; }
  long long NonFinite() const { return nonFinite_; }

 private:
  // The sample's magnitude, or 0 for one that is not finite (NaN fails every
  // comparison, so it is counted here too).
  static constexpr float kLargestFinite = 3.40282347e38f;

  static float Kept(float sample, long long& nonFinite, long long& clipped) {
    const float magnitude = std::fabs(sample);
    const bool finite = magnitude <= kLargestFinite;
    nonFinite += finite ? 0 : 1;
    clipped += finite && magnitude > 1.0f ? 1 : 0;
    return finite ? magnitude : 0.0f;
  }

  float peak_ = 0.0f;
  double sumSquares_[4] = {};
  long long counted_ = 0;
  long long clipped_ = 0;
  long long nonFinite_ = 0;
};

}  // namespace render
