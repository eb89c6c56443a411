#pragma once

#include <cstdint>
#include <vector>

#include "framework/editor/EditorTypes.h"
#include "framework/vst/VstAbi.h"
#include "framework/windows/headless/IEditorHeadless.h"

class CorvalentEffect;
class IProcessorVST;

// The effect in its VST 2.4 binding, opened the way a host opens it (effOpen,
// a sample rate and block size), with the editor built as for a window and
// drawn as when that window first appears. Records the calls the effect makes
// to its host.
class EditorSession {
 public:
  struct HostCall {
    int opcode;
    int index;
    float value;
  };

  EditorSession();
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  CorvalentEffect& Effect() { return *effect_; }
  // The effect record a host drives the binding through.
  vst::AEffect* Record();
  IEditorHeadless& Editor() { return *editor_; }

  // Host automation through the effect record, normalised.
  void SetParameter(int index, float value);
  float GetParameter(int index);
  // A parameter by its name (the first match, any case) or by its index; -1
  // for none.
  int FindParameter(const char* nameOrIndex);

  // The surface, top row first, one colour word per pixel.
  std::vector<uint32_t> Pixels();

  std::vector<HostCall> hostCalls;
  int CountHostCalls(int opcode, int index) const;

 private:
  IProcessorVST* binding_;
  CorvalentEffect* effect_;
  IEditorHeadless* editor_;
};
