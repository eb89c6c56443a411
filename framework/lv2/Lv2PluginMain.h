#pragma once
// What a module built with the LV2 entry point supplies: its plug-in's URI
// and a fresh plug-in object for each instance.

#include <memory>

#include "framework/core/IProcessorBase.h"

const char* Lv2PluginUri();
std::unique_ptr<IProcessorBase> CreateLv2Plugin();
