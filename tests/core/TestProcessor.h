/*
 * Test doubles for the processor and its editor. StubbedProcessor answers every host-facing hook
 * with nothing or zeros, so the base can run without a host. TestProcessor adds a fixed identity
 * and records each ParameterChanged index and each host notice in order. FakeEditor records the
 * parameter pushes it receives and how many came before its draw surface was made, and sets a
 * caller's flag when it is deleted.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/platform/headless/IEditorHeadless.h"

// An IProcessorBase whose host-facing hooks do nothing.
class StubbedProcessor : public IProcessorBase {
 public:
  using IProcessorBase::IProcessorBase;

  void BeginParamGesture(int) override {}
  void NotifyHostParamChange(int, double) override {}
  void EndParamGesture(int) override {}
  int64_t GetSamplePosition() override { return 0; }
  double GetHostTempo() override { return 0.0; }
  // Writes zero to both; the pointers must not be null.
  void GetTimeSignature(int* numerator, int* denominator) override {
    *numerator = 0;
    *denominator = 0;
  }
  void EditorResized(int, int) override {}
  void HostSpecificSetup() override {}
  // Reports each MIDI send as accepted without sending anything.
  bool SendMidiMessage(const MidiMessage*) override { return true; }
  bool SendMidiMessages(const MidiMessage*, int) override { return true; }
};

// The plug-in's identity, with parameter changes and host notices recorded.
class TestProcessor : public StubbedProcessor {
 public:
  // The defaults give seven parameters, configs "1-1 2-2" and 16 presets, which the tests rely on
  // unless they pass their own.
  explicit TestProcessor(int paramCount = 7, const char* channelIOStr = "1-1 2-2",
                         int presetCount = 16)
      : StubbedProcessor(paramCount, channelIOStr, presetCount, "Corvalent", "", "Velorbit",
                         0x20100, 0x6d766b37, 0x56656c6f, 0, true, false, false) {}

  void ParameterChanged(int paramIndex) override {
    // Calls the base reaction first, so recording adds to it rather than replacing it.
    IProcessorBase::ParameterChanged(paramIndex);
    changed.push_back(paramIndex);
  }
  void NotifyHostParamChange(int paramIndex, double value) override {
    notified.emplace_back(paramIndex, value);
  }

  std::vector<int> changed;
  std::vector<std::pair<int, double>> notified;
};

// Records what the plug-in hands to its editor; tells the test when deleted.
class FakeEditor : public IEditorHeadless {
 public:
  // The flag pointer may be null, and then the deletion is not reported.
  explicit FakeEditor(bool* deleted = nullptr)
      : IEditorHeadless(nullptr, 0, 0, 0), deleted_(deleted) {}
  ~FakeEditor() override {
    if (deleted_) *deleted_ = true;
  }
  // Holds the number of pushes made before the surface; the maximum size_t default means no
  // surface has been made.
  void CreateDrawSurface() override { surfaceCreatedAfter = pushes.size(); }
  void PushParameterToControls(int paramIndex, double value, bool normalized) override {
    pushes.push_back({paramIndex, value, normalized});
  }
  void PushValueToControl(int, double) override {}

  struct Push {
    int paramIndex;
    double value;
    bool normalized;
  };
  std::vector<Push> pushes;
  size_t surfaceCreatedAfter = static_cast<size_t>(-1);

 private:
  bool* deleted_;
};
