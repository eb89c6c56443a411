#pragma once
// What a render's output holds, gathered block by block: the peak and RMS of
// the finite samples, how many went beyond full scale, how many are not
// finite at all.

#include <algorithm>
#include <cmath>

namespace render {

class SignalStats {
 public:
  void Add(const float* samples, long long count) {
    counted_ += count;
    // Four sums in registers keep the additions from waiting on each other;
    // the totals are the same on every run.
    double sums[4] = {};
    float peak = peak_;
    long long nonFinite = 0;
    long long clipped = 0;
    long long i = 0;
    for (; i + 4 <= count; i += 4) {
      for (int lane = 0; lane < 4; ++lane) {
        const float kept = Kept(samples[i + lane], nonFinite, clipped);
        peak = std::max(peak, kept);
        sums[lane] += static_cast<double>(kept) * static_cast<double>(kept);
      }
    }
    for (; i < count; ++i) {
      const float kept = Kept(samples[i], nonFinite, clipped);
      peak = std::max(peak, kept);
      sums[0] += static_cast<double>(kept) * static_cast<double>(kept);
    }
    for (int lane = 0; lane < 4; ++lane) sumSquares_[lane] += sums[lane];
    peak_ = peak;
    nonFinite_ += nonFinite;
    clipped_ += clipped;
  }

  double Peak() const { return peak_; }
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
  static float Kept(float sample, long long& nonFinite, long long& clipped) {
    constexpr float kLargestFinite = 3.40282347e38f;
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
