#pragma once

#include "framework/core/GrowBuf.h"
#include "framework/core/IStateChunk.h"

// The preset slots of a plug-in and which one is current. A slot is free
// until a factory preset claims it or the user selects it; it then holds a
// name and one serialised value per parameter. The bank knows nothing of the
// parameters themselves: the plug-in base fills and reads the values.
class IPresetBank {
 public:
  // count free slots named "- 1 -", "- 2 -", ...
  explicit IPresetBank(int count);
  IPresetBank(const IPresetBank&) = delete;
  IPresetBank& operator=(const IPresetBank&) = delete;

  int Count() const { return presets_.Count(); }
  // Null for an index outside the slots.
  IPreset* Preset(int index) const { return presets_.Get(index); }
  // "" for an index outside the slots.
  const char* Name(int index) const;
  int Current() const { return current_; }
  void SetCurrent(int index) { current_ = index; }

  // The first free slot, marked initialised, named and emptied; null when
  // every slot is taken.
  IPreset* ClaimFree(const char* name);
  // A slot named "- 1 -" for a bank without any; false when there already is
  // one or it cannot be added.
  bool AddFirstSlot();
  // "user preset N" with N one more than the presets whose name contains
  // "user preset"; out holds outSize bytes.
  void NextUserPresetName(char* out, int outSize) const;

 private:
  OwningPtrArray<IPreset> presets_;
  int current_ = 0;
};
