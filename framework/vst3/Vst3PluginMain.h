#pragma once
// What a VST 3 module needs to know of its plug-in beyond the format-blind
// core: its class identifiers and category, and the parameters hosts should
// show as lists. The module that links the entry point defines
// Vst3PluginDescription, beside CreatePlugin and CreatePluginModel.

#include "framework/vst3/Vst3Abi.h"

// A continuous parameter offered to hosts as a list of named entries.
struct Vst3ListParameter {
  int paramIndex = -1;
  int entries = 0;
  const char* (*entryName)(int entry) = nullptr;
  // The entry a value of the parameter selects, and the value that stands
  // for an entry.
  int (*entryOf)(double value) = nullptr;
  double (*valueOf)(int entry) = nullptr;
};

struct Vst3Description {
  vst3::Uid processorCid;
  vst3::Uid controllerCid;
  // Sub-categories, '|'-separated ("Fx|Distortion").
  const char* subCategories;
  Vst3ListParameter list;
  // True for a MIDI controller number the plug-in reacts to.
  bool (*controllerUsed)(int controller);
};

const Vst3Description& Vst3PluginDescription();
