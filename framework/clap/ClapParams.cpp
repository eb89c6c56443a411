/*
 * Translates between the host's plain parameter values and the processor's normalised ones, with
 * parameter indices as ids. A parameter with named stretches is shown as a stepped list whose
 * values are stretch numbers 0..count-1; any other parameter shows its own range. Every function
 * first looks the parameter up by id and fails when it is absent or an output pointer is null.
 */
#include "framework/clap/ClapParams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/IProcessorBase.h"

namespace {

// snprintf writes at most capacity-1 characters and always ends with a terminator, truncating long
// names; a null text gives an empty string.
void CopyText(char* out, size_t capacity, const char* text) {
  if (out == nullptr || capacity == 0) return;
  std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

}  // namespace

ClapParams::ClapParams(IProcessorBase& plug) : plug_(plug) {}

const IParameter* ClapParams::ListFor(clap::Id id) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  // Only parameters with at least one stretch count as lists.
  return p != nullptr && p->StretchCount() > 0 ? p : nullptr;
}

uint32_t ClapParams::Count() const {
  return static_cast<uint32_t>(plug_.NParams());
}

bool ClapParams::Info(uint32_t index, clap::ParamInfo* info) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(index));
  if (p == nullptr || info == nullptr) return false;
  std::memset(info, 0, sizeof(*info));
  // The id is the index, so ids run 0..Count()-1. For a list minValue stays 0 from the memset, so
  // four stretches give 0..3.
  info->id = index;
  info->flags = clap::kParamIsAutomatable;
  CopyText(info->name, sizeof(info->name), p->Name());
  if (ListFor(index) != nullptr) {
    info->flags |= clap::kParamIsStepped | clap::kParamIsEnum;
    info->maxValue = p->StretchCount() - 1;
    info->defaultValue = p->StretchOf(p->ToNormalized(p->DefaultValue()));
  } else {
    if (p->IsIntegerKind()) info->flags |= clap::kParamIsStepped;
    info->minValue = p->Minimum();
    info->maxValue = p->Maximum();
    info->defaultValue = p->ClampToRange(p->DefaultValue());
  }
  return true;
}

bool ClapParams::Value(clap::Id id, double* value) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  // An id above int's maximum turns negative in the cast, so such ids are refused.
  if (p == nullptr || value == nullptr || id > 0x7fffffffu) return false;
  *value = ListFor(id) != nullptr ? p->StretchOf(p->GetNormalized()) : p->Value();
  return true;
}

bool ClapParams::Normalized(clap::Id id, double value, double* normalized) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  if (p == nullptr || id > 0x7fffffffu || !std::isfinite(value)) return false;
  if (ListFor(id) != nullptr) {
    // Numbers beyond the list (and beyond int) are its ends.
    const double entry = std::trunc(value);
    // Clamping happens before the int conversion, so it cannot overflow: with 4 stretches, 2.7
    // picks 2, -3 picks 0 and 1e12 picks 3.
    const double last = p->StretchCount() - 1;
    *normalized =
        p->NormalizedOfStretch(static_cast<int>(entry < 0 ? 0 : (entry > last ? last : entry)));
  } else {
    *normalized = p->ToNormalized(p->ClampToRange(value));
  }
  return true;
}

bool ClapParams::ValueToText(clap::Id id, double value, char* out, uint32_t capacity) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  double normalized = 0.0;
  // Goes through Normalized, so the text shows the value an incoming event of the same value would
  // set, clamped and truncated alike.
  if (p == nullptr || out == nullptr || capacity == 0 || !Normalized(id, value, &normalized)) {
    return false;
  }
  if (ListFor(id) != nullptr) {
    CopyText(out, capacity, p->StretchName(p->StretchOf(normalized)));
    return true;
  }
  char text[IParameter::kTextSize] = {};
  p->FormatDisplay(normalized, true, text);
  CopyText(out, capacity, text);
  return true;
}

bool ClapParams::TextToValue(clap::Id id, const char* text, double* value) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  if (p == nullptr || text == nullptr || value == nullptr || id > 0x7fffffffu) return false;
  if (ListFor(id) != nullptr) {
    for (int entry = 0; entry < p->StretchCount(); ++entry) {
      if (std::strcmp(text, p->StretchName(entry)) == 0) {
        *value = entry;
        return true;
      }
    }
    return false;
  }
  int entry = 0;
  if (p->ValueForDisplayText(text, &entry)) {
    *value = entry;
    return true;
  }
  // Plain number parsing runs only when the parameter's own display text did not match.
  char* end = nullptr;
  double parsed = std::strtod(text, &end);
  // end == text means no number was read; text after the number is allowed, so "3 dB" gives 3,
  // then clamped into range.
  if (end == text || !std::isfinite(parsed)) return false;
  *value = p->ClampToRange(parsed);
  return true;
}
