#include "framework/clap/ClapParams.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/core/IProcessorBase.h"

namespace {

void CopyText(char* out, size_t capacity, const char* text) {
  if (out == nullptr || capacity == 0) return;
  std::snprintf(out, capacity, "%s", text != nullptr ? text : "");
}

int ListEntry(const ClapListParameter& list, double normalized) {
  int entry = static_cast<int>(normalized * (list.count - 1));
  return entry < 0 ? 0 : (entry >= list.count ? list.count - 1 : entry);
}

}  // namespace

ClapParams::ClapParams(IProcessorBase& plug, const ClapDescription& description)
    : plug_(plug), description_(description) {}

const ClapListParameter* ClapParams::ListFor(int paramIndex) const {
  for (int i = 0; i < description_.listCount; ++i) {
    if (description_.lists[i].paramIndex == paramIndex) return &description_.lists[i];
  }
  return nullptr;
}

uint32_t ClapParams::Count() const {
  return static_cast<uint32_t>(plug_.NParams());
}

bool ClapParams::Info(uint32_t index, clap::ParamInfo* info) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(index));
  if (p == nullptr || info == nullptr) return false;
  std::memset(info, 0, sizeof(*info));
  info->id = index;
  info->flags = clap::kParamIsAutomatable;
  CopyText(info->name, sizeof(info->name), p->Name());
  if (const ClapListParameter* list = ListFor(static_cast<int>(index))) {
    info->flags |= clap::kParamIsStepped | clap::kParamIsEnum;
    info->maxValue = list->count - 1;
    info->defaultValue = ListEntry(*list, p->ToNormalized(p->DefaultValue()));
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
  if (p == nullptr || value == nullptr || id > 0x7fffffffu) return false;
  const ClapListParameter* list = ListFor(static_cast<int>(id));
  *value = list != nullptr ? ListEntry(*list, p->GetNormalized()) : p->Value();
  return true;
}

bool ClapParams::Normalized(clap::Id id, double value, double* normalized) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  if (p == nullptr || id > 0x7fffffffu || !std::isfinite(value)) return false;
  if (const ClapListParameter* list = ListFor(static_cast<int>(id))) {
    double entry = std::trunc(value);
    entry = entry < 0 ? 0 : (entry > list->count - 1 ? list->count - 1 : entry);
    *normalized = entry / (list->count - 1);
  } else {
    *normalized = p->ToNormalized(p->ClampToRange(value));
  }
  return true;
}

bool ClapParams::ValueToText(clap::Id id, double value, char* out, uint32_t capacity) const {
  const IParameter* p = plug_.Parameter(static_cast<int>(id));
  double normalized = 0.0;
  if (p == nullptr || out == nullptr || capacity == 0 || !Normalized(id, value, &normalized)) {
    return false;
  }
  if (const ClapListParameter* list = ListFor(static_cast<int>(id))) {
    CopyText(out, capacity, list->entryText(ListEntry(*list, normalized)));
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
  if (const ClapListParameter* list = ListFor(static_cast<int>(id))) {
    for (int entry = 0; entry < list->count; ++entry) {
      if (std::strcmp(text, list->entryText(entry)) == 0) {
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
  char* end = nullptr;
  double parsed = std::strtod(text, &end);
  if (end == text || !std::isfinite(parsed)) return false;
  *value = p->ClampToRange(parsed);
  return true;
}
