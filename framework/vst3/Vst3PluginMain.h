#pragma once
// What a VST 3 module needs to know of its plug-in beyond the format-blind
// core: its class identifiers, its category and the MIDI controllers it
// follows. The module that links the entry point defines
// Vst3PluginDescription, beside CreatePlugin and CreatePluginModel.

#include "framework/vst3/Vst3Abi.h"

struct Vst3Description {
  vst3::Uid processorCid;
  vst3::Uid controllerCid;
  // Sub-categories, '|'-separated ("Fx|Distortion").
  const char* subCategories;
  // True for a MIDI controller number the plug-in reacts to.
  bool (*controllerUsed)(int controller);
};

const Vst3Description& Vst3PluginDescription();
