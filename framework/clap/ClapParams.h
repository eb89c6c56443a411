#pragma once
// The plug-in's parameters in CLAP's terms: ids are parameter indices, values
// are plain (a continuous parameter's real value, a switch's 0 or 1, the
// number of a named stretch for a parameter that has them, shown to hosts as
// a list), never normalised.

#include "framework/clap/ClapAbi.h"

class IParameter;
class IProcessorBase;

class ClapParams {
 public:
  explicit ClapParams(IProcessorBase& plug);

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
  // The parameter of an id whose values are a list of named stretches.
  const IParameter* ListFor(clap::Id id) const;

  IProcessorBase& plug_;
};
