#pragma once

#include <string>
#include <utility>
#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/core/PluginIdentity.h"
#include "tests/support/AttachedEditor.h"

// An identity for plug-ins made by tests; the rest as the pedal's.
inline PluginIdentity TestIdentity(int paramCount, const char* channelIO = "1-1 2-2",
                                   int presetCount = 16, const char* effectName = "Corvalent",
                                   const char* vendorName = "Velorbit") {
  return {.effectName = effectName,
          .productName = "",
          .vendorName = vendorName,
          .vendorVersion = 0x20100,
          .uniqueId = 0x6d766b37,
          .manufacturerId = 0x56656c6f,
          .channelIO = channelIO,
          .paramCount = paramCount,
          .presetCount = presetCount,
          .latencySamples = 0,
          .doesMidi = true,
          .doesChunks = false,
          .isInstrument = false,
          .editorWidth = 0,
          .editorHeight = 0};
}

// What a plug-in told its host, in order.
class RecordingHost : public IHostSide {
 public:
  struct Notice {
    std::string what;  // "begin", "notify" or "end"
    int param;
    double value;
  };
  void BeginParamGesture(int p) override { notices.push_back({"begin", p, 0.0}); }
  void NotifyParamChange(int p, double v) override { notices.push_back({"notify", p, v}); }
  void EndParamGesture(int p) override { notices.push_back({"end", p, 0.0}); }

  std::vector<Notice> notices;
};

// The plug-in's identity, with parameter changes and host notices recorded.
class TestProcessor : public IProcessorBase {
 public:
  explicit TestProcessor(int paramCount = 7, const char* channelIOStr = "1-1 2-2",
                         int presetCount = 16)
      : IProcessorBase(TestIdentity(paramCount, channelIOStr, presetCount)) {
    SetHost(&host_);
  }

  void ParameterChanged(int paramIndex) override {
    IProcessorBase::ParameterChanged(paramIndex);
    changed.push_back(paramIndex);
  }
  // The values the host was told of, with their parameters.
  std::vector<std::pair<int, double>> Notified() const {
    std::vector<std::pair<int, double>> told;
    for (const RecordingHost::Notice& n : host_.notices) {
      if (n.what == "notify") told.emplace_back(n.param, n.value);
    }
    return told;
  }

  // The editor, held as a binding holds it (the plug-in's values shown).
  void AttachEditor(IEditorBase* editor) { editor_.Attach(editor); }
  IEditorBase* Editor() const { return editor_.Get(); }

  std::vector<int> changed;

 private:
  RecordingHost host_;
  AttachedEditor editor_;
};
