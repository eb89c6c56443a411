#pragma once

#include <algorithm>
#include <memory>

#include "effect/PitchMapping.h"

// Two-tap delay-line pitch shifter: the taps' delays sweep in a sawtooth at
// the window rate, half a period apart, crossfaded by a triangle so that each
// tap is silent when its delay jumps back. The pedal is looked at once per
// control block (1/32 second) and the sweep depth ramps linearly to its new
// target over the next block.
//
// Both taps read the same history, so one delay line serves them both.

// One sample's input: what feeds the line, and the dry signal added to the
// result in modes 0 to 8.
struct PitchFrame {
  double x;
  double dry;
};

class PitchEngine {
 public:
  // Lowest rate with a control block of at least one sample.
  static constexpr int kMinDelaySamples = 32;

  // Allocates a zeroed line of `delaySamples` (one second) and returns every
  // state to its start. On failure (too short, or no memory) nothing changes
  // and the result is false.
  bool Reset(int delaySamples);
  // False until the first successful Reset; no step may run before it.
  bool Ready() const { return line_ != nullptr; }

  // The sample rate the mapping is computed for; applies the mapping again.
  void SetSampleRate(double sampleRate);
  // Selects mode 0..13 at once and makes the next pedal check start a ramp to
  // its target. Other modes are ignored.
  void SelectMode(int mode);
  // Taken at the next pedal check. Clamped to 0..1, NaN counting as 0.
  void SetPedal(double position);
  // Recomputes the window rate, increments, target and direction.
  void ApplyModeMapping();

  // One sample: x feeds the line; dry is added in the harmony modes. The
  // interpolating variant reads between samples, the other rounds down.
  double StepInterpolating(double x, double dry) { return Step<true>(x, dry); }
  double StepNearest(double x, double dry) { return Step<false>(x, dry); }
  // The steps of `count` samples in turn, with the same results: source(i)
  // gives sample i's PitchFrame, sink(i, y) takes its result, each sample's
  // source before its sink.
  template <bool kInterpolate, class Source, class Sink>
  void Process(int count, Source source, Sink sink);

  int Mode() const { return mode_; }
  double Pedal() const { return pedal_; }
  double Depth() const { return depth_; }
  int DelaySamples() const { return length_; }
  int ControlBlockSamples() const { return blockLength_; }
  const PitchMapping& Mapping() const { return mapping_; }
  std::size_t HeapBytes() const { return line_ ? sizeof(double) * length_ : 0; }

 private:
  template <bool kInterpolate>
  double Step(double x, double dry);
  void CheckPedal();

  std::unique_ptr<double[]> line_;
  int length_ = 0;
  int writeIndex_ = 0;
  double phase1_ = 0.0;
  double phase2_ = 0.5;
  double triangle_ = 0.0;
  double depth_ = 0.0;
  double depthStep_ = 0.0;
  int blockLength_ = 0;
  int sampleCount_ = 0;

  int mode_ = 0;
  double pedal_ = 0.0;
  double lastPedalSeen_ = -1.0;
  double sampleRate_ = 44100.0;
  PitchMapping mapping_;
};

inline void PitchEngine::CheckPedal() {
  depthStep_ = 0.0;
  if (pedal_ != lastPedalSeen_) {
    lastPedalSeen_ = pedal_;
    ApplyModeMapping();
    depthStep_ = (mapping_.targetDepth - depth_) / blockLength_;
  }
  sampleCount_ = 0;
}

template <bool kInterpolate>
double PitchEngine::Step(double x, double dry) {
  double y = 0.0;
  Process<kInterpolate>(
      1,
      [x, dry](int) {
        return PitchFrame{x, dry};
      },
      [&y](int, double v) { y = v; });
  return y;
}

template <bool kInterpolate, class Source, class Sink>
void PitchEngine::Process(int count, Source source, Sink sink) {
  for (int at = 0; at < count;) {
    if (sampleCount_ >= blockLength_) CheckPedal();
    // Up to the next pedal check the mapping and the depth step stay fixed,
    // and the sweep lives in locals that the stores into the line (or the
    // sink) cannot alias, so it stays in registers.
    const int end = at + std::min(count - at, blockLength_ - sampleCount_);
    sampleCount_ += end - at;
    const double depthStep = depthStep_;
    const double increment = mapping_.phaseIncrement;
    const double doubleIncrement = mapping_.doubleIncrement;
    const double direction = mapping_.direction;
    const int length = length_;
    const bool addDry = mapping_.addsDry;
    double* const line = line_.get();
    double depth = depth_;
    double phase1 = phase1_;
    double phase2 = phase2_;
    double triangle = triangle_;
    int writeIndex = writeIndex_;

    // Positions lie within 0.75 L .. L and the write index below L, so one
    // subtraction does what a remainder would.
    const auto wrap = [length](int i) { return i >= length ? i - length : i; };
    const auto read = [&](double position) {
      const int offset = static_cast<int>(position);
      const int i = wrap(writeIndex + offset);
      if constexpr (kInterpolate) {
        // position is positive, so truncation is the floor.
        const double f = position - offset;
        return (1.0 - f) * line[i] + f * line[wrap(i + 1)];
      } else {
        return line[i];
      }
    };

    for (; at < end; ++at) {
      const PitchFrame frame = source(at);
      depth = depth + depthStep;

      phase2 = phase2 + increment;
      phase1 = phase1 + increment;
      if (phase1 > 1.0) {
        phase1 = 0.0;
        phase2 = 0.5;
        triangle = 0.0 + doubleIncrement;
      } else {
        if (phase2 > 1.0) phase2 = 0.0;
        if (phase1 > 0.5) {
          triangle = triangle - doubleIncrement;
        } else {
          triangle = triangle + doubleIncrement;
        }
      }

      const double e1 = (phase1 - 0.5) * direction + 0.5;
      const double e2 = (phase2 - 0.5) * direction + 0.5;
      const double position1 = (1.0 - e1 * depth) * length;
      const double position2 = (1.0 - e2 * depth) * length;

      line[writeIndex] = frame.x;
      const double tap1 = read(position1);
      const double tap2 = read(position2);
      writeIndex = wrap(writeIndex + 1);

      const double weight = triangle > 1.0 ? 1.0 : (triangle < 0.0 ? 0.0 : triangle);
      double y = (1.0 - weight) * tap2 + weight * tap1;
      if (addDry) y = y + frame.dry;
      sink(at, y);
    }

    depth_ = depth;
    phase1_ = phase1;
    phase2_ = phase2;
    triangle_ = triangle;
    writeIndex_ = writeIndex;
  }
}
