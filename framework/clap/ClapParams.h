#pragma once
// The plug-in's parameters in CLAP's terms: ids are parameter indices, values
// are plain (a continuous parameter's real value, a switch's 0 or 1, a list's
// entry number), never normalised.

#include "framework/clap/ClapAbi.h"
#include "framework/clap/ClapPluginMain.h"

class IProcessorBase;

class ClapParams {
 public:
  ClapParams(IProcessorBase& plug, const ClapDescription& description);

  uint32_t Count() const;
  bool Info(uint32_t index, clap::ParamInfo* info) const;
  // False for an id that names no parameter.
  bool Value(clap::Id id, double* value) const;
  bool ValueToText(clap::Id id, double value, char* out, uint32_t capacity) const;
  bool TextToValue(clap::Id id, const char* text, double* value) const;
  // The normalised value of a plain one, clamped into range; false for a bad
  // id or a value that is not finite.
  bool Normalized(clap::Id id, double value, double* normalized) const;

 private:
  const ClapListParameter* ListFor(int paramIndex) const;

  IProcessorBase& plug_;
  const ClapDescription& description_;
};
