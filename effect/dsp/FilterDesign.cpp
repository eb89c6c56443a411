/*
 * Builds normalised biquad coefficients for each filter form the drive path uses: every design
 * takes the angle from AngleOf, forms its numerator and denominator terms, and divides all five
 * coefficients by a0, so the stored form has a0 = 1. The sine, cosine, sinh and power terms come
 * from the Rounded helpers rather than the standard library directly. IsStable checks a finished
 * design so that DesignSlot can choose another frequency when a form fails.
 */
#include "effect/dsp/FilterDesign.h"

#include <cmath>
#include <numbers>

#include "effect/dsp/RoundedMath.h"

namespace {

// The angle, its sine and cosine, and the bandwidth term shared by the forms.
struct Angle {
  // w is the angle in radians per sample, s and c its sine and cosine; for example, 1000 Hz at
  // 48000 Hz gives w = 2π/48 ≈ 0.1309.
  double w;
  double s;
  double c;
};

Angle AngleOf(double frequencyHz, double sampleRate) {
  const double w = 2.0 * std::numbers::pi * frequencyHz / sampleRate;
  return {w, SinRounded(w), CosRounded(w)};
}

double BandwidthAlpha(const Angle& a, double bandwidthOct) {
  const double k = std::numbers::ln2 / 2.0 * bandwidthOct;
  return a.s * SinhRounded(k * a.w / a.s);
}

// A = 10^(dB/40), the square root of the linear gain; for example, 12 dB gives A ≈ 1.995, and 0 dB
// gives A = 1.
double ShelfAmplitude(double gainDb) {
  return PowRounded(10.0, gainDb / 40.0);
}

}  // namespace

BiquadCoefficients DesignLowPass(double cutoffHz, double bandwidthOct, double sampleRate) {
  const Angle a = AngleOf(cutoffHz, sampleRate);
  const double alpha = BandwidthAlpha(a, bandwidthOct);
  const double a0 = 1.0 + alpha;
  return {(1.0 - a.c) * 0.5 / a0, (1.0 - a.c) / a0, (1.0 - a.c) * 0.5 / a0, -2.0 * a.c / a0,
          (1.0 - alpha) / a0};
}

BiquadCoefficients DesignHighPass(double cutoffHz, double bandwidthOct, double sampleRate) {
  const Angle a = AngleOf(cutoffHz, sampleRate);
  const double alpha = BandwidthAlpha(a, bandwidthOct);
  const double a0 = 1.0 + alpha;
  return {(1.0 + a.c) * 0.5 / a0, -(1.0 + a.c) / a0, (1.0 + a.c) * 0.5 / a0, -2.0 * a.c / a0,
          (1.0 - alpha) / a0};
}

BiquadCoefficients DesignPeaking(double centreHz, double bandwidthOct, double gainDb,
                                 double sampleRate) {
  const Angle a = AngleOf(centreHz, sampleRate);
  const double alpha = BandwidthAlpha(a, bandwidthOct);
  const double amp = ShelfAmplitude(gainDb);
  // Dividing alpha by A in the denominator and multiplying it by A in the numerator gives a gain
  // of A² at the centre; at 0 dB the numerator equals the denominator and the filter passes the
  // signal unchanged.
  const double a0 = 1.0 + alpha / amp;
  return {(1.0 + alpha * amp) / a0, -2.0 * a.c / a0, (1.0 - alpha * amp) / a0, -2.0 * a.c / a0,
          (1.0 - alpha / amp) / a0};
}

BiquadCoefficients DesignHighShelf(double cornerHz, double gainDb, double sampleRate) {
  const Angle a = AngleOf(cornerHz, sampleRate);
  const double amp = ShelfAmplitude(gainDb);
  // The slope-1 shelf term, sqrt(2A) · sin w.
  const double b = std::sqrt(2.0 * amp) * a.s;
  const double a0 = (amp + 1.0) - (amp - 1.0) * a.c + b;
  return {amp * ((amp + 1.0) + (amp - 1.0) * a.c + b) / a0,
          -2.0 * amp * ((amp - 1.0) + (amp + 1.0) * a.c) / a0,
          amp * ((amp + 1.0) + (amp - 1.0) * a.c - b) / a0,
          2.0 * ((amp - 1.0) - (amp + 1.0) * a.c) / a0, ((amp + 1.0) - (amp - 1.0) * a.c - b) / a0};
}

BiquadCoefficients DesignLowShelfModified(double cornerHz, double gainDb, double sampleRate) {
  constexpr double kCosineScale = static_cast<double>(0.41f);
  constexpr double kRootDivisor = static_cast<double>(1.41f);
  const Angle a = AngleOf(cornerHz, sampleRate);
  const double amp = ShelfAmplitude(gainDb);
  // Only the cosine terms use 0.41 w; the sine term b still uses the full angle.
  const double c = CosRounded(kCosineScale * a.w);
  const double b = std::sqrt(amp) * a.s / kRootDivisor;
  const double a0 = (amp + 1.0) + (amp - 1.0) * c + b;
  return {amp * ((amp + 1.0) - (amp - 1.0) * c + b) / a0,
          2.0 * amp * ((amp - 1.0) - (amp + 1.0) * c) / a0,
          amp * ((amp + 1.0) - (amp - 1.0) * c - b) / a0,
          -2.0 * ((amp - 1.0) + (amp + 1.0) * c) / a0, ((amp + 1.0) + (amp - 1.0) * c - b) / a0};
}

bool IsStable(const BiquadCoefficients& c) {
  const bool finite = std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) &&
                      std::isfinite(c.a1) && std::isfinite(c.a2);
  // The stability triangle: a NaN or infinity fails isfinite first; for example, a1 = -1.8 with a2
  // = 0.81 (a double pole at 0.9) passes, because 1.8 < 1.81.
  return finite && std::fabs(c.a2) < 1.0 && std::fabs(c.a1) < 1.0 + c.a2;
}
