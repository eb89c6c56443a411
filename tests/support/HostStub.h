#pragma once

#include <cstdint>

#include "framework/core/MidiMessage.h"

// A plug-in class (IProcessorBase or anything derived from it) with the
// host-facing operations a binding would supply answered as by a quiet host:
// nothing is told, nothing is sent, 120 beats per minute in 4/4 at sample 0.
template <class Base>
class HostStub : public Base {
 public:
  using Base::Base;

  void BeginParamGesture(int) override {}
  void NotifyHostParamChange(int, double) override {}
  void EndParamGesture(int) override {}
  int64_t GetSamplePosition() override { return 0; }
  double GetHostTempo() override { return 120.0; }
  void GetTimeSignature(int* numerator, int* denominator) override {
    *numerator = 4;
    *denominator = 4;
  }
  void EditorResized(int, int) override {}
  void HostSpecificSetup() override {}
  bool SendMidiMessage(const MidiMessage*) override { return false; }
  bool SendMidiMessages(const MidiMessage*, int) override { return false; }
};
