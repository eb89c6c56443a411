/*
 * Holds the preset slots. Factory presets claim the first free slot in order, and user preset
 * names are numbered by counting the existing names.
 */
#include "framework/core/IPresetBank.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUserPresetName = "user preset";

}  // namespace

IPresetBank::IPresetBank(int count) {
  for (int i = 0; i < count; ++i) {
    auto* preset = new IPreset;
    std::snprintf(preset->name, sizeof preset->name, "- %d -", i + 1);
    // A slot that cannot be stored is freed, leaving fewer slots than asked.
    if (!presets_.Add(preset)) delete preset;
  }
}

const char* IPresetBank::Name(int index) const {
  const IPreset* preset = Preset(index);
  return preset ? preset->name : "";
}

IPreset* IPresetBank::ClaimFree(const char* name) {
  for (int i = 0; i < Count(); ++i) {
    IPreset* preset = presets_.At(i);
    if (preset->initialised) continue;
    preset->initialised = true;
    preset->SetName(name);
    // A claimed slot starts with no values; the caller appends them.
    preset->values.Resize(0);
    return preset;
  }
  return nullptr;
}

bool IPresetBank::AddFirstSlot() {
  if (Count() > 0) return false;
  auto* preset = new IPreset;
  preset->SetName("- 1 -");
  if (!presets_.Add(preset)) {
    delete preset;
    return false;
  }
  return true;
}

void IPresetBank::NextUserPresetName(char* out, int outSize) const {
  if (!out || outSize <= 0) return;
  int count = 0;
  for (int i = 0; i < Count(); ++i) {
    // Any name containing the phrase counts, wherever it appears.
    if (std::strstr(presets_.At(i)->name, kUserPresetName)) ++count;
  }
  std::snprintf(out, static_cast<size_t>(outSize), "%s %d", kUserPresetName, count + 1);
}
