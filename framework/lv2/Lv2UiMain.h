#pragma once
// What a module built with the LV2 UI entry point supplies: the UI's URI, the
// URI of the plug-in it controls, and for each UI instance a plug-in object
// with its editor, made on the given link (an Lv2UiPlug of the plug-in class).

#include <memory>

#include "framework/core/IProcessorBase.h"
#include "framework/lv2/Lv2UiPlug.h"

const char* Lv2UiUri();
const char* Lv2UiPluginUri();
std::unique_ptr<IProcessorBase> CreateLv2UiPlugin(ILv2UiLink& link);
