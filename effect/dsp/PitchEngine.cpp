/*
 * Allocates and resets the pitch engine's delay line, and keeps mode, pedal and sample rate
 * feeding the mapping.
 */
#include "effect/dsp/PitchEngine.h"

#include <algorithm>
#include <new>

bool PitchEngine::Reset(int delaySamples) {
  if (delaySamples < kMinDelaySamples) return false;
  // Restart clears it.
  std::unique_ptr<double[]> line(new (std::nothrow) double[delaySamples]);
  if (!line) return false;
  line_ = std::move(line);
  length_ = delaySamples;
  // At least one sample, since delaySamples is at least 32.
  blockLength_ = delaySamples / 32;
  Restart();
  return true;
}

void PitchEngine::Restart() {
  if (line_) std::fill(line_.get(), line_.get() + length_, 0.0);
  sampleCount_ = 0;
  depthStep_ = 0.0;
  depth_ = 0.0;
  // No clamped pedal equals -1, so the next check starts a ramp.
  lastPedalSeen_ = -1.0;
  writeIndex_ = 0;
  phase1_ = 0.0;
  phase2_ = 0.5;
  triangle_ = 0.0;
}

void PitchEngine::SetSampleRate(double sampleRate) {
  sampleRate_ = sampleRate;
  ApplyModeMapping();
}

void PitchEngine::SelectMode(int mode) {
  if (mode < 0 || mode >= kPitchModes) return;
  mode_ = mode;
  ApplyModeMapping();
  lastPedalSeen_ = -1.0;
}

void PitchEngine::SetPedal(double position) {
  // Both comparisons fail for NaN, so NaN lands on 0.
  pedal_ = position > 1.0 ? 1.0 : (position >= 0.0 ? position : 0.0);
}

void PitchEngine::ApplyModeMapping() {
  ComputePitchMapping(mode_, pedal_, sampleRate_, mapping_);
}
