#pragma once

#include <algorithm>
#include <memory>

#include "effect/dsp/PitchMapping.h"
#include "effect/dsp/PitchTaps.h"
#include "effect/dsp/SimdKernels.h"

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
  // Back to where Reset left it (silence in the line, the sweep at its start)
  // without allocating.
  void Restart();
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
  // The plain per-sample code; Process is held to its bits.
  double StepInterpolating(double x, double dry) { return Step<true>(x, dry); }
  double StepNearest(double x, double dry) { return Step<false>(x, dry); }
  // The steps of `count` samples in turn, with the same results: source(i)
  // gives sample i's PitchFrame, sink(i, y) takes its result. The sweep runs
  // sample by sample and the taps a run at a time on the active
  // instruction set: every source is called before the run's sinks.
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
  // Samples whose sweep is computed before their taps are.
  static constexpr int kRunSamples = 256;
  static constexpr int kRunArray = kRunSamples + kPitchTapsPadding;

  // Advances the sweep by one sample.
  struct Sweep {
    double depth, phase1, phase2, triangle;
    void Advance(const PitchMapping& m, double depthStep);
  };

  template <bool kInterpolate>
  double Step(double x, double dry);
  void CheckPedal();
  // Copies n samples between the run array and the line from slot first on,
  // around the line's end.
  static void CopyAroundLine(double* line, int length, int first, int n, double* run,
                             bool intoLine);
  Sweep CurrentSweep() const { return {depth_, phase1_, phase2_, triangle_}; }
  void KeepSweep(const Sweep& s) {
    depth_ = s.depth;
    phase1_ = s.phase1;
    phase2_ = s.phase2;
    triangle_ = s.triangle;
  }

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

  // One run's inputs, sweep, overwritten line values and results, with the
  // kernels' padding.
  alignas(64) double runPhase1_[kRunArray] = {};
  alignas(64) double runPhase2_[kRunArray] = {};
  alignas(64) double runTriangle_[kRunArray] = {};
  alignas(64) double runDepth_[kRunArray] = {};
  alignas(64) double runX_[kRunArray] = {};
  alignas(64) double runDry_[kRunArray] = {};
  alignas(64) double runOld_[kRunArray] = {};
  alignas(64) double runY_[kRunArray] = {};
};

inline void PitchEngine::CopyAroundLine(double* line, int length, int first, int n, double* run,
                                        bool intoLine) {
  const int before = std::min(n, length - first);
  if (intoLine) {
    std::copy_n(run, before, line + first);
    std::copy_n(run + before, n - before, line);
  } else {
    std::copy_n(line + first, before, run);
    std::copy_n(line, n - before, run + before);
  }
}

inline void PitchEngine::Sweep::Advance(const PitchMapping& m, double depthStep) {
  depth = depth + depthStep;
  phase2 = phase2 + m.phaseIncrement;
  phase1 = phase1 + m.phaseIncrement;
  if (phase1 > 1.0) {
    phase1 = 0.0;
    phase2 = 0.5;
    triangle = 0.0 + m.doubleIncrement;
  } else {
    if (phase2 > 1.0) phase2 = 0.0;
    if (phase1 > 0.5) {
      triangle = triangle - m.doubleIncrement;
    } else {
      triangle = triangle + m.doubleIncrement;
    }
  }
}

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
  if (sampleCount_ >= blockLength_) CheckPedal();
  ++sampleCount_;
  Sweep sweep = CurrentSweep();
  sweep.Advance(mapping_, depthStep_);
  KeepSweep(sweep);

  const double e1 = (sweep.phase1 - 0.5) * mapping_.direction + 0.5;
  const double e2 = (sweep.phase2 - 0.5) * mapping_.direction + 0.5;
  const double position1 = (1.0 - e1 * sweep.depth) * length_;
  const double position2 = (1.0 - e2 * sweep.depth) * length_;

  // Positions lie within 0.75 L .. L and the write index below L, so one
  // subtraction does what a remainder would.
  const auto wrap = [this](int i) { return i >= length_ ? i - length_ : i; };
  const auto read = [&](double position) {
    const int offset = static_cast<int>(position);
    const int i = wrap(writeIndex_ + offset);
    if constexpr (kInterpolate) {
      // position is positive, so truncation is the floor.
      const double f = position - offset;
      return (1.0 - f) * line_[i] + f * line_[wrap(i + 1)];
    } else {
      return line_[i];
    }
  };

  line_[writeIndex_] = x;
  const double tap1 = read(position1);
  const double tap2 = read(position2);
  writeIndex_ = wrap(writeIndex_ + 1);

  const double weight = sweep.triangle > 1.0 ? 1.0 : (sweep.triangle < 0.0 ? 0.0 : sweep.triangle);
  double y = (1.0 - weight) * tap2 + weight * tap1;
  if (mapping_.addsDry) y = y + dry;
  return y;
}

template <bool kInterpolate, class Source, class Sink>
void PitchEngine::Process(int count, Source source, Sink sink) {
  const SimdKernels& kernels = KernelsFor(ActiveSimdPath());
  for (int at = 0; at < count;) {
    if (sampleCount_ >= blockLength_) CheckPedal();
    // Up to the next pedal check the mapping and the depth step stay fixed.
    const int n = std::min({count - at, blockLength_ - sampleCount_, kRunSamples});
    sampleCount_ += n;
    const double depthStep = depthStep_;
    const PitchMapping mapping = mapping_;
    const int length = length_;
    double* const line = line_.get();
    const int firstWrite = writeIndex_;
    // The inputs apart from the sweep: the sweep's additions wait on each
    // other, the inputs' work does not.
    for (int j = 0; j < n; ++j) {
      const PitchFrame frame = source(at + j);
      runX_[j] = frame.x;
      runDry_[j] = frame.dry;
    }
    Sweep sweep = CurrentSweep();
    for (int j = 0; j < n; ++j) {
      sweep.Advance(mapping, depthStep);
      runDepth_[j] = sweep.depth;
      runPhase1_[j] = sweep.phase1;
      runPhase2_[j] = sweep.phase2;
      runTriangle_[j] = sweep.triangle;
    }
    KeepSweep(sweep);
    // Sample j's write replaces slot firstWrite + j; what the slot after it
    // held before is kept first.
    const auto wrap = [length](int i) { return i >= length ? i - length : i; };
    if constexpr (kInterpolate)
      CopyAroundLine(line, length, wrap(firstWrite + 1), n, runOld_, false);
    CopyAroundLine(line, length, firstWrite, n, runX_, true);
    writeIndex_ = wrap(firstWrite + n);

    const PitchTaps taps = {
        line,       length,       firstWrite, mapping.direction, mapping.addsDry, runPhase1_,
        runPhase2_, runTriangle_, runDepth_,  runDry_,           runOld_,         runY_,
        n};
    if constexpr (kInterpolate) {
      kernels.runPitchTapsInterpolating(taps);
    } else {
      kernels.runPitchTapsNearest(taps);
    }
    for (int j = 0; j < n; ++j) sink(at + j, runY_[j]);
    at += n;
  }
}
