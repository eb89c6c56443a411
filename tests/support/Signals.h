#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <random>
#include <vector>

// Test signals, deterministic for a given seed.
using Signal = std::vector<double>;

// height at the first sample, silence after.
inline Signal Impulse(size_t n, double height) {
  Signal s(n, 0.0);
  s[0] = height;
  return s;
}

// Uniform white noise between -amplitude and amplitude.
inline Signal Noise(size_t n, unsigned seed, double amplitude = 0.5) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> sample(-amplitude, amplitude);
  Signal s(n);
  for (double& v : s) v = sample(random);
  return s;
}

// A sine of frequency hz at the sample rate, starting at phase 0.
inline Signal Sine(size_t n, double hz, double sampleRate, double amplitude = 0.5) {
  Signal s(n);
  for (size_t i = 0; i < n; ++i) {
    s[i] = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sampleRate);
  }
  return s;
}
