#pragma once

#include "framework/vst/VstAbi.h"

// A host that answers nothing and allocates nothing itself, so whatever the
// plug-in allocates or refuses is its own.
inline vst::VstIntPtr QuietHost(vst::AEffect*, vst::VstInt32 opcode, vst::VstInt32, vst::VstIntPtr,
                                void* ptr, float) {
  if (opcode == vst::audioMasterGetProductString && ptr != nullptr) {
    static_cast<char*>(ptr)[0] = '\0';
  }
  return 0;
}

// A request through the effect record's dispatcher, as a host makes it.
inline vst::VstIntPtr DispatchTo(vst::AEffect* effect, vst::VstInt32 opcode,
                                 vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                                 void* ptr = nullptr, float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// What a host does before the first block: open the effect, set the rate and
// the block size, and switch it on.
inline void OpenAndStart(vst::AEffect* effect, double sampleRate, int blockSize) {
  DispatchTo(effect, vst::effOpen);
  DispatchTo(effect, vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  DispatchTo(effect, vst::effSetBlockSize, 0, blockSize);
  DispatchTo(effect, vst::effMainsChanged, 0, 1);
}
