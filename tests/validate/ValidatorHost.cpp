/*
 * Loads the plug-in module once and builds started FakeHost instances on it for the validation
 * tests. It also gives them a synthetic decaying tone as input and block-by-block renderers for
 * float and double processing. Parameter helpers set random or fixed values, and AllFiniteWithin
 * is the shared bound check on rendered output.
 */
#include "tests/validate/ValidatorHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "tools/HostPlatform.h"

vst::VstPluginMainProc ModuleEntry() {
  // The static holds the module for the whole test process; a load failure is reported once and
  // every later call returns a null entry point.
  static std::unique_ptr<render::PluginModule> module = [] {
    std::string error;
    auto loaded = render::LoadPluginModule(CORVALENT_MODULE_PATH, error);
    if (!loaded) ADD_FAILURE() << "cannot load " << CORVALENT_MODULE_PATH << ": " << error;
    return loaded;
  }();
  return module ? module->EntryPointNamed("VSTPluginMain") : nullptr;
}

std::unique_ptr<FakeHost> StartedInstance(double sampleRate, int blockSize) {
  auto host = std::make_unique<FakeHost>(ModuleEntry());
  // Start is skipped when the entry point gave no effect, so callers must still check `effect`.
  if (host->effect != nullptr) host->Start(sampleRate, blockSize);
  return host;
}

std::vector<float> GuitarTone(size_t frames, double sampleRate) {
  constexpr double kTwoPi = 6.283185307179586;
  std::vector<float> tone(frames);
  // The note restarts every half second; at 48000 Hz the period is 24000 frames, and t wraps to 0
  // there.
  const size_t period = static_cast<size_t>(sampleRate / 2);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i % period) / sampleRate;
    double y = 0.0;
    // These are five harmonics of 110 Hz, the k-th at amplitude 1/k and decaying as exp(-3kt), so
    // the magnitude stays below 0.4×(1+1/2+1/3+1/4+1/5) ≈ 0.91.
    for (int k = 1; k <= 5; ++k) y += std::sin(kTwoPi * 110.0 * k * t) * std::exp(-3.0 * k * t) / k;
    tone[i] = static_cast<float>(0.4 * y);
  }
  return tone;
}

std::vector<float> RenderReplacing(FakeHost& host, const std::vector<float>& input,
                                   const std::function<int()>& nextBlock) {
  std::vector<float> left(input.size()), right(input.size());
  // The right channel reads from its own copy, so the two input channels never share memory.
  std::vector<float> inRight = input;
  size_t at = 0;
  while (at < input.size()) {
    // Sizes below 1 become 1, and the last block is cut to what remains: 1000 frames in blocks of
    // 512 go as 512 then 488.
    const size_t n = std::min(static_cast<size_t>(std::max(nextBlock(), 1)), input.size() - at);
    float* in[2] = {const_cast<float*>(input.data()) + at, inRight.data() + at};
    float* out[2] = {left.data() + at, right.data() + at};
    host.effect->processReplacing(host.effect, in, out, static_cast<vst::VstInt32>(n));
    at += n;
  }
  // Only the left channel is returned.
  return left;
}

std::vector<float> RenderReplacing(FakeHost& host, const std::vector<float>& input, int block) {
  return RenderReplacing(host, input, [block] { return block; });
}

std::vector<double> RenderDouble(FakeHost& host, const std::vector<double>& input, int block) {
  std::vector<double> left(input.size()), right(input.size());
  std::vector<double> inRight = input;
  for (size_t at = 0; at < input.size(); at += static_cast<size_t>(block)) {
    const size_t n = std::min(static_cast<size_t>(block), input.size() - at);
    double* in[2] = {const_cast<double*>(input.data()) + at, inRight.data() + at};
    double* out[2] = {left.data() + at, right.data() + at};
    host.effect->processDoubleReplacing(host.effect, in, out, static_cast<vst::VstInt32>(n));
  }
  return left;
}

void SetRandomParameters(FakeHost& host, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < host.effect->numParams; ++i) {
    host.effect->setParameter(host.effect, i, unit(random));
  }
}

void SetBothSectionsOn(FakeHost& host) {
  // Level, Drive, Tone, Mode (a harmony mode), Pitch, Distortion, Pitch switch.
  constexpr float kValues[] = {0.6f, 0.7f, 0.4f, 0.35f, 0.6f, 1.0f, 1.0f};
  // The index is bounded by both the plug-in's parameter count and the seven values listed.
  for (int i = 0; i < host.effect->numParams && i < 7; ++i) {
    host.effect->setParameter(host.effect, i, kValues[i]);
  }
}

bool AllFiniteWithin(const std::vector<float>& samples, float limit) {
  // NaN and infinities fail isfinite, so any of them makes the whole check false.
  return std::all_of(samples.begin(), samples.end(),
                     [limit](float x) { return std::isfinite(x) && std::fabs(x) <= limit; });
}
