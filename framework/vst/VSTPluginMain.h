#pragma once
// The module's entry point. The module that links it defines CreatePlugin,
// the one place that names the effect class.

#include "framework/core/PluginFactory.h"
#include "framework/vst/IProcessorVST.h"

// The module exports exactly its entry points; everything else stays hidden.
#if defined(_WIN32)
#define CORVALENT_VST_EXPORT
#else
#define CORVALENT_VST_EXPORT __attribute__((visibility("default")))
#endif

extern "C" CORVALENT_VST_EXPORT vst::AEffect* VSTPluginMain(vst::audioMasterCallback hostCallback);
