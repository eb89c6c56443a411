// A minimal VST 2.4 module for the render host's tests, built once per
// behaviour: PROBE_OUTPUTS outputs, each sample PROBE_SAMPLE (which may be
// infinite), and two parameters both named "Gain".

#include <cmath>
#include <cstring>

#include "framework/vst/VstAbi.h"

namespace {

vst::VstIntPtr Dispatch(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr,
                        void* ptr, float) {
  if (opcode == vst::effGetParamName && ptr != nullptr && index >= 0 && index < 2) {
    std::strcpy(static_cast<char*>(ptr), "Gain");
  }
  return 0;
}

void Replace(vst::AEffect* effect, float**, float** outputs, vst::VstInt32 frames) {
  for (int c = 0; c < effect->numOutputs; ++c) {
    for (int i = 0; i < frames; ++i) outputs[c][i] = static_cast<float>(PROBE_SAMPLE);
  }
}

void Accumulate(vst::AEffect* effect, float** inputs, float** outputs, vst::VstInt32 frames) {
  Replace(effect, inputs, outputs, frames);
}

void SetParameter(vst::AEffect*, vst::VstInt32, float) {}
float GetParameter(vst::AEffect*, vst::VstInt32) {
  return 0.0f;
}

vst::AEffect gEffect{};

}  // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(
    vst::audioMasterCallback) {
  gEffect.magic = vst::kEffectMagic;
  gEffect.dispatcher = Dispatch;
  gEffect.process = Accumulate;
  gEffect.processReplacing = Replace;
  gEffect.setParameter = SetParameter;
  gEffect.getParameter = GetParameter;
  gEffect.numParams = 2;
  gEffect.numInputs = 2;
  gEffect.numOutputs = PROBE_OUTPUTS;
  return &gEffect;
}
