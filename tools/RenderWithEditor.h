#pragma once
// The render host with the plug-in's editor open: the user sets the plug-in by
// hand before the audio renders.

#include <string>

#include "tools/PluginHost.h"

namespace render {

// Opens the editor in a window of its own and returns once the user has
// closed the window, with the editor closed and the plug-in set as the user
// left it. False with a reason in error when the plug-in has no editor or no
// window could be made.
bool RunWithEditor(PluginHost& host, const std::string& title, std::string& error);

}  // namespace render
