#pragma once
// What a render's output holds, gathered block by block: the peak and RMS of
// the finite samples, how many went beyond full scale, how many are not
// finite at all.

#include <cmath>

namespace render {

class SignalStats {
 public:
  void Add(const float* samples, long long count) {
    for (long long i = 0; i < count; ++i) {
      const double value = samples[i];
      if (!std::isfinite(value)) {
        ++nonFinite_;
        continue;
      }
      const double magnitude = std::fabs(value);
      if (magnitude > 1.0) ++clipped_;
      if (magnitude > peak_) peak_ = magnitude;
      sumSquares_ += value * value;
      ++finite_;
    }
  }

  double Peak() const { return peak_; }
  double Rms() const {
    return finite_ > 0 ? std::sqrt(sumSquares_ / static_cast<double>(finite_)) : 0.0;
  }
  long long Clipped() const { return clipped_; }
  long long NonFinite() const { return nonFinite_; }

 private:
  double peak_ = 0.0;
  double sumSquares_ = 0.0;
  long long finite_ = 0;
  long long clipped_ = 0;
  long long nonFinite_ = 0;
};

}  // namespace render
