#pragma once

#include <cstdint>

#include "framework/core/MidiMessage.h"

// What a plug-in asks of whichever host runs it. Each binding implements it
// in its format's terms; the bodies here answer as a host that listens to
// nothing: nothing is told, nothing is sent, no time is known.
class IHostSide {
 public:
  virtual ~IHostSide() = default;

  virtual void BeginParamGesture(int /*paramIndex*/) {}
  virtual void NotifyParamChange(int /*paramIndex*/, double /*normalizedValue*/) {}
  virtual void EndParamGesture(int /*paramIndex*/) {}
  // The editor calls it after changing its size.
  virtual void EditorResized(int /*width*/, int /*height*/) {}
  virtual int64_t GetSamplePosition() { return 0; }
  // Beats per minute; 0 when unknown.
  virtual double GetHostTempo() { return 0.0; }
  // Both 0 when unknown.
  virtual void GetTimeSignature(int* numerator, int* denominator) {
    if (numerator != nullptr) *numerator = 0;
    if (denominator != nullptr) *denominator = 0;
  }
  // True when the host took every message.
  virtual bool SendMidiMessages(const MidiMessage* /*messages*/, int /*count*/) { return false; }
};
