// The state half of IProcessorBase: parameter values to and from chunks,
// preset slots, and the blocks exchanged with the host.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/core/IProcessorBase.h"
#include "framework/core/Trace.h"

namespace {

constexpr const char* kUserPresetName = "user preset";

}  // namespace

// Takes the lock so the values are read in one piece; each value is appended after what the chunk
// already holds.
bool IProcessorBase::SerializeParams(IStateChunk* chunk) {
  if (!chunk) return false;
  PlugLock lock(mutex_);
  for (int i = 0; i < NParams(); ++i) {
    if (!chunk->PutDouble(parameters_.At(i)->Value())) return false;
  }
  return true;
}

int IProcessorBase::UnserializeParams(IStateChunk* chunk, int startPosition) {
  PlugLock lock(mutex_);
  int position = startPosition;
  // Once the chunk has run out (position -1), the remaining parameters keep their values.
  for (int i = 0; i < NParams() && position >= 0; ++i) {
    IParameter* parameter = parameters_.At(i);
    TracePoint("IProcessorBase::UnserializeParams", __LINE__, "%d %s", i, parameter->Name());
    double value = 0.0;
    // A null chunk gives -1 at the first parameter, which then gets 0 clamped to its range, and
    // reading stops.
    position = chunk ? chunk->GetDouble(&value, position) : -1;
    parameter->SetValue(parameter->ClampToRange(value));
  }
  // Every parameter reacts, including any that reading never reached.
  ResetAllParameters();
  return position;
}

IPreset* IProcessorBase::ClaimFreePreset(const char* name) {
  for (int i = 0; i < NPresets(); ++i) {
    IPreset* preset = presets_.At(i);
    if (preset->initialised) continue;
    preset->initialised = true;
    preset->SetName(name);
    // Empties the slot's chunk so the values appended next start at position 0.
    preset->values.Resize(0);
    return preset;
  }
  return nullptr;
}

void IProcessorBase::DefinePreset(const char* name, ...) {
  IPreset* preset = ClaimFreePreset(name);
  if (!preset) return;
  va_list args;
  va_start(args, name);
  for (int i = 0; i < NParams(); ++i) {
    // va_arg must read the promoted type that was passed: int for integer kinds, double otherwise.
    // Any other type makes the reads undefined.
    const double value = parameters_.At(i)->IsIntegerKind() ? static_cast<double>(va_arg(args, int))
                                                            : va_arg(args, double);
    preset->values.PutDouble(value);
  }
  va_end(args);
}

void IProcessorBase::DefinePresetValues(const char* name, const double* values, int count) {
  IPreset* preset = ClaimFreePreset(name);
  if (!preset) return;
  for (int i = 0; i < NParams(); ++i) {
    // A null table, or a count of 2 with 4 parameters, gives 0 for the missing values.
    preset->values.PutDouble(values && i < count ? values[i] : 0.0);
  }
}

void IProcessorBase::DefineDefaultPresets(const char* name, int count) {
  for (int round = 0; round < count; ++round) {
    if (IPreset* preset = ClaimFreePreset(name ? name : "Default")) {
      // Each claimed slot gets the current values; once no slot is free, later rounds claim
      // nothing, so a count of 3 with one free slot fills just that one.
      SerializeParams(&preset->values);
    }
  }
}

void IProcessorBase::EnsureDefaultPreset() {
  if (NPresets() > 0) return;
  auto* preset = new IPreset;
  // The new slot is added uninitialised, so DefineDefaultPresets claims it and renames it
  // "Default".
  preset->SetName("- 1 -");
  if (!presets_.Add(preset)) {
    delete preset;
    return;
  }
  DefineDefaultPresets(nullptr, 1);
}

bool IProcessorBase::SelectPreset(int presetIndex) {
  PlugLock lock(mutex_);
  IPreset* preset = Preset(presetIndex);
  if (!preset) return false;
  bool selected = false;
  if (preset->initialised) {
    // The preset counts as loaded only when reading moved past position 0 and the chunk did not
    // end early (-1).
    selected = UnserializeParams(&preset->values, 0) > 0;
  } else {
    preset->initialised = true;
    char name[IPreset::kNameSize];
    // With two names already holding the user preset text, the slot is named "user preset 3".
    NextUserPresetName(name, sizeof name);
    preset->SetName(name);
    selected = SerializeParams(&preset->values);
  }
  if (selected) {
    currentPreset_ = presetIndex;
    PushAllParametersToEditor();
  }
  return selected;
}

void IProcessorBase::StoreCurrentPreset(const char* name) {
  PlugLock lock(mutex_);
  IPreset* preset = Preset(currentPreset_);
  if (!preset) return;
  // Emptied first, since SerializeParams appends.
  preset->values.Resize(0);
  SerializeParams(&preset->values);
  if (name && name[0] != '\0') preset->SetName(name);
}

const char* IProcessorBase::PresetName(int presetIndex) const {
  const IPreset* preset = Preset(presetIndex);
  // A bad index gives "", so callers can always print the result.
  return preset ? preset->name : "";
}

void IProcessorBase::NextUserPresetName(char* out, int outSize) const {
  if (!out || outSize <= 0) return;
  int count = 0;
  for (int i = 0; i < NPresets(); ++i) {
    // A match anywhere in the name counts, not just at its start.
    if (std::strstr(presets_.At(i)->name, kUserPresetName)) ++count;
  }
  // snprintf cuts the text to outSize - 1 characters and always ends it.
  std::snprintf(out, static_cast<size_t>(outSize), "%s %d", kUserPresetName, count + 1);
}

int IProcessorBase::GetStateForHost(bool bank, void** data) {
  if (!data) return 0;
  PlugLock lock(mutex_);
  IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
  chunk.WriteChunkHeader();
  // Only a block that is exactly the fresh header goes on; otherwise the host gets 0 and no
  // pointer.
  if (chunk.Size() != IStateChunk::kHeaderSize) return 0;
  // For a bank, the current values are stored into the current preset first, so the saved presets
  // include them.
  if (bank) StoreCurrentPreset(nullptr);
  // SaveState appends after the header. The pointer handed out stays with the host until the next
  // request rewrites this chunk.
  if (!SaveState(&chunk) || chunk.Size() == 0) return 0;
  *data = chunk.Data();
  return chunk.Size();
}

int IProcessorBase::SetStateFromHost(bool bank, const void* data, int size) {
  if (!data || size < 0) return 0;
  PlugLock lock(mutex_);
  IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
  if (!chunk.Assign(data, size)) return 0;

  int startPosition = 0;
  int32_t version = 0;
  const auto* bytes = static_cast<const unsigned char*>(chunk.Data());
  const int32_t magicSize = sizeof IStateChunk::kMagic;
  // The same header rules as ReceiveBlock: no magic means bare values from 0 with version 0.
  if (size >= magicSize && std::memcmp(bytes, IStateChunk::kMagic, magicSize) == 0) {
    if (size >= IStateChunk::kHeaderSize) {
      std::memcpy(&version, bytes + magicSize, sizeof version);
      startPosition = IStateChunk::kHeaderSize;
    } else {
      // A header cut short passes -1 to LoadState as the start.
      startPosition = -1;
    }
  }

  // A block that cannot be read whole must not cost the user the settings
  // they have: what it did set is undone.
  IStateChunk settings;
  // The settings in place are saved before anything is read; if they cannot be saved, nothing is
  // loaded.
  if (!SaveState(&settings)) return 0;
  if (LoadState(&chunk, startPosition) < 0) {
    // Puts back what the failed read had already set.
    LoadState(&settings, 0);
    return 0;
  }
  // A current-format bank keeps the presets as they are; anything else also
  // becomes the current preset's values.
  if (!(bank && version >= IStateChunk::kFormatVersion)) StoreCurrentPreset(nullptr);
  PushAllParametersToEditor();
  return 1;
}
