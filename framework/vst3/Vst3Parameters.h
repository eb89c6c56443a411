#pragma once

#include <vector>

#include "framework/core/IProcessorBase.h"
#include "framework/vst3/Vst3Abi.h"
#include "framework/vst3/Vst3PluginMain.h"

// The plug-in's parameters as VST 3 sees them. Parameter i has id i; a
// switch is a one-step parameter, a parameter with named stretches a list of
// them. Each MIDI
// controller the plug-in reacts to is a hidden parameter of its own, so that
// hosts send its movements as parameter changes that the processor turns
// back into the same control change the other formats receive.
class Vst3Parameters {
 public:
  static constexpr vst3::ParamID kFirstControllerId = 1024;

  Vst3Parameters(const IProcessorBase& plug, const Vst3Description& description);

  int Count() const { return plugParams_ + static_cast<int>(controllers_.size()); }
  bool Info(int position, vst3::ParameterInfo* info) const;
  bool Exists(vst3::ParamID id) const;
  bool IsPlugParameter(vst3::ParamID id) const {
    return id < static_cast<vst3::ParamID>(plugParams_);
  }
  // The controller number of a hidden controller parameter; -1 for others.
  static int ControllerOf(vst3::ParamID id);

  // A host value of a plug-in parameter as the core's normalised value, and
  // back.
  double ToCore(vst3::ParamID id, double hostValue) const;
  double ToHost(int paramIndex) const;
  int StepCount(vst3::ParamID id) const;

  // Texts and plain values in both directions; false for unknown ids or text.
  bool Text(vst3::ParamID id, double hostValue, vst3::char16* out) const;
  bool FromText(vst3::ParamID id, const vst3::char16* text, double* hostValue) const;
  double ToPlain(vst3::ParamID id, double hostValue) const;
  double FromPlain(vst3::ParamID id, double plain) const;

 private:
  // The parameter of an id whose values are a list of named stretches.
  const IParameter* ListParameter(vst3::ParamID id) const;
  bool IsList(vst3::ParamID id) const { return ListParameter(id) != nullptr; }
  // The entry of a stepped host value.
  static int StepOf(double hostValue, int steps);

  const IProcessorBase& plug_;
  int plugParams_;
  std::vector<int> controllers_;
};

// UTF-16 from 8-bit text, cut to fit out's capacity (with its terminator).
void CopyToUtf16(const char* text, vst3::char16* out, int capacity);
