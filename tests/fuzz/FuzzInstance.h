#pragma once
// An instance for the fuzz targets: created through the entry point with a
// host callback that answers like a quiet host, opened and switched on.

#include <cmath>

#include "framework/vst/VSTPluginMain.h"
#include "tests/support/HostSteps.h"

class FuzzInstance {
 public:
  FuzzInstance() : effect(VSTPluginMain(&QuietHost)) {
    if (!effect) __builtin_trap();
    OpenAndStart(effect, static_cast<double>(kSampleRateHz), kFrames);
  }
  ~FuzzInstance() { Dispatch(vst::effClose); }
  FuzzInstance(const FuzzInstance&) = delete;
  FuzzInstance& operator=(const FuzzInstance&) = delete;

  vst::VstIntPtr Dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f) {
    return DispatchTo(effect, opcode, index, value, ptr, opt);
  }

  // One block of a test signal; traps when the output is not finite or not
  // bounded, which no input may cause. An output the host's requests
  // disconnected is not written, so it keeps its zeros.
  void ProcessAndCheck() {
    float left[kFrames], right[kFrames], outLeft[kFrames] = {}, outRight[kFrames] = {};
    for (int i = 0; i < kFrames; ++i)
      left[i] = right[i] = 0.5f * std::sin(0.05f * static_cast<float>(i));
    float* in[2] = {left, right};
    float* out[2] = {outLeft, outRight};
    effect->processReplacing(effect, in, out, kFrames);
    for (int i = 0; i < kFrames; ++i) {
      if (!(std::fabs(outLeft[i]) <= kLoudest) || !(std::fabs(outRight[i]) <= kLoudest)) {
        __builtin_trap();
      }
    }
    for (int i = 0; i < effect->numParams; ++i) {
      const float v = effect->getParameter(effect, i);
      if (!(v >= 0.0f && v <= 1.0f)) __builtin_trap();
    }
  }

  static constexpr int kFrames = 64;
  static constexpr float kSampleRateHz = 48000.0f;
  // Far above the loudest any setting makes of this signal (about 16 with
  // every control at its end), far below what a filter gone unstable gives.
  static constexpr float kLoudest = 1000.0f;
  vst::AEffect* effect;
};
