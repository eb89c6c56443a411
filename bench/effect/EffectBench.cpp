// Time per sample and realtime factor at 44100 Hz, 1024-frame stereo blocks
// unless named: the four routings of the effect on a guitar-like signal, on
// noise and on silence after a signal (where decaying filter states would
// turn subnormal), and on that silence again with the processor flushing
// subnormal numbers to zero (equal times show that none are left). Then, on
// every instruction set the machine runs (path 0 SSE2, 1 AVX2, 2 AVX-512):
// pitch only, drive only and the full chain at 32-, 64- and 1024-frame
// blocks, for one instance and for 16 processing in turn; the drive stage
// and the 21-biquad series alone; and beside them the per-sample references,
// every stage in turn.
#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <optional>
#include <vector>

#include "effect/dsp/DrivePath.h"
#include "effect/dsp/LevelLaw.h"
#include "effect/dsp/SimdPath.h"
#include "tests/support/EffectFixture.h"
#include "tests/support/Signals.h"

namespace {

constexpr int kFrames = 1024;
constexpr double kRate = 44100.0;

std::vector<double> Guitar() {
  std::vector<double> s(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    s[i] = 0.3 * std::sin(i * 0.0371) + 0.1 * std::sin(i * 0.251) + 0.02 * std::sin(i * 1.3);
  }
  return s;
}

enum SignalKind : int { kGuitar, kNoise, kSilence, kSilenceFlushToZero };

// Flush-to-zero and denormals-are-zero, for the benchmark thread only.
constexpr unsigned kFlushToZeroBits = 0x8040;

void ReportPerSample(benchmark::State& state) {
  const double samples = static_cast<double>(state.iterations()) * kFrames;
  state.counters["ns_per_sample"] =
      benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}

// Arguments: routing (bit 1 drive on, bit 0 pitch on), signal kind.
void BM_Effect(benchmark::State& state) {
  TestEffect fx;
  fx.Open(kRate);
  fx.SetParam(CorvalentEffect::kParamDistortion, (state.range(0) & 2) ? 1.0 : 0.0);
  fx.SetParam(CorvalentEffect::kParamPitchSwitch, (state.range(0) & 1) ? 1.0 : 0.0);
  fx.SetParam(CorvalentEffect::kParamPedal, 0.8);
  std::vector<double> in0 = state.range(1) == kNoise ? Noise(kFrames, 7) : Guitar();
  std::vector<double> in1(kFrames, 0.0), out0(kFrames), out1(kFrames);
  double* ins[2] = {in0.data(), in1.data()};
  double* outs[2] = {out0.data(), out1.data()};
  if (state.range(1) >= kSilence) {
    // Two seconds of signal and two of silence: the states have decayed.
    for (int block = 0; block < 172; ++block) {
      if (block == 86) in0.assign(kFrames, 0.0);
      fx.ProcessAudio(ins, outs, kFrames);
    }
  }
  const unsigned csr = _mm_getcsr();
  if (state.range(1) == kSilenceFlushToZero) _mm_setcsr(csr | kFlushToZeroBits);
  for (auto _ : state) {
    fx.ProcessAudio(ins, outs, kFrames);
    benchmark::DoNotOptimize(out0.data());
  }
  _mm_setcsr(csr);
  ReportPerSample(state);
}
BENCHMARK(BM_Effect)
    ->ArgNames({"drive_pitch", "guitar_noise_silence_ftz"})
    ->ArgsProduct({{0, 1, 2, 3}, {kGuitar, kNoise, kSilence, kSilenceFlushToZero}});

// Runs the benchmark on the path of its first argument, or skips it where the
// machine has no such path; the path the module chose comes back afterwards.
class ForcedPath {
 public:
  explicit ForcedPath(benchmark::State& state)
      : chosen_(ActiveSimdPath()), path_(static_cast<SimdPath>(state.range(0))) {
    if (ForceSimdPath(path_)) {
      state.SetLabel(SimdPathName(path_));
    } else {
      state.SkipWithError("instruction set not supported here");
    }
  }
  ~ForcedPath() { ForceSimdPath(chosen_); }
  ForcedPath(const ForcedPath&) = delete;
  ForcedPath& operator=(const ForcedPath&) = delete;

 private:
  SimdPath chosen_;
  SimdPath path_;
};

const std::vector<int64_t> kPaths = {0, 1, 2};

// Arguments: path, routing (1 pitch only, 2 drive only, 3 both), frames per
// block, instances. The instances process the same block in turn, as in a
// host's chain, so their states and delay lines compete for the caches.
void BM_Chain(benchmark::State& state) {
  const ForcedPath path(state);
  const int frames = static_cast<int>(state.range(2));
  const int instances = static_cast<int>(state.range(3));
  std::vector<TestEffect> effects(instances);
  for (TestEffect& fx : effects) {
    fx.Open(kRate);
    fx.SetParam(CorvalentEffect::kParamDistortion, (state.range(1) & 2) ? 1.0 : 0.0);
    fx.SetParam(CorvalentEffect::kParamPitchSwitch, (state.range(1) & 1) ? 1.0 : 0.0);
    fx.SetParam(CorvalentEffect::kParamPedal, 0.8);
  }
  std::vector<double> in0 = Guitar();
  std::vector<double> in1(kFrames, 0.0), out0(kFrames), out1(kFrames);
  double* ins[2] = {in0.data(), in1.data()};
  double* outs[2] = {out0.data(), out1.data()};
  for (auto _ : state) {
    for (int at = 0; at < kFrames; at += frames) {
      double* blockIns[2] = {ins[0] + at, ins[1] + at};
      double* blockOuts[2] = {outs[0] + at, outs[1] + at};
      for (TestEffect& fx : effects) fx.ProcessAudio(blockIns, blockOuts, frames);
    }
    benchmark::DoNotOptimize(out0.data());
  }
  const double samples = static_cast<double>(state.iterations()) * kFrames * instances;
  state.counters["ns_per_sample"] =
      benchmark::Counter(samples * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(samples / kRate, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Chain)
    ->ArgNames({"path", "pitch1_drive2_both3", "frames", "instances"})
    ->ArgsProduct({kPaths, {1, 2, 3}, {1024}, {1}})
    ->ArgsProduct({kPaths, {2, 3}, {32, 64}, {1}})
    ->ArgsProduct({kPaths, {2, 3}, {32, 1024}, {16}});

DrivePath DesignedDrivePath() {
  DrivePath path;
  path.Design(kRate, 0.5);
  path.SetDriveAmount(0.5);
  path.SetLevelGain(LevelGain(0.5));
  return path;
}

void BM_DrivePathPerSampleReference(benchmark::State& state) {
  DrivePath path = DesignedDrivePath();
  const std::vector<double> in = Guitar();
  std::vector<double> out(kFrames);
  for (auto _ : state) {
    for (int i = 0; i < kFrames; ++i) out[i] = path.ProcessSample(in[i]);
    benchmark::DoNotOptimize(out.data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_DrivePathPerSampleReference);

void BM_DrivePathBlock(benchmark::State& state) {
  const ForcedPath forced(state);
  DrivePath path = DesignedDrivePath();
  const std::vector<double> in = Guitar();
  std::vector<double> buffer(kFrames);
  for (auto _ : state) {
    buffer = in;
    path.ProcessBlock(buffer.data(), kFrames);
    benchmark::DoNotOptimize(buffer.data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_DrivePathBlock)->ArgName("path")->ArgsProduct({kPaths});

// Input filter, branches and level alone: sample by sample, every stage in
// turn (path -1), and as the block kernel of each path.
void BM_DriveStage(benchmark::State& state) {
  const bool reference = state.range(0) < 0;
  std::optional<ForcedPath> forced;
  if (!reference) forced.emplace(state);
  DrivePath path = DesignedDrivePath();
  const std::vector<double> in = Guitar();
  std::vector<double> buffer(kFrames);
  for (auto _ : state) {
    buffer = in;
    if (reference) {
      for (double& v : buffer) v = path.DriveStage(v);
    } else {
      path.DriveStageBlock(buffer.data(), kFrames);
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_DriveStage)->ArgName("path")->Arg(-1)->ArgsProduct({kPaths});

// The tone pair and voicing alone (21 biquads): one slot after another per
// sample (path -1), against the pipelined series of each path.
void BM_TwentyOneBiquads(benchmark::State& state) {
  const bool series = state.range(0) >= 0;
  std::optional<ForcedPath> forced;
  if (series) forced.emplace(state);
  DrivePath path = DesignedDrivePath();
  BiquadBank bank = path.Biquads();
  const std::vector<double> in = Guitar();
  std::vector<double> buffer(kFrames);
  for (auto _ : state) {
    buffer = in;
    if (series) {
      bank.RunSeries(9, 29, buffer.data(), kFrames);
    } else {
      for (double& v : buffer) {
        for (int slot = 9; slot <= 29; ++slot) v = bank.Run(slot, v);
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  ReportPerSample(state);
}
BENCHMARK(BM_TwentyOneBiquads)->ArgName("path")->Arg(-1)->ArgsProduct({kPaths});

}  // namespace

BENCHMARK_MAIN();
