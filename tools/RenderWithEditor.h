#pragma once
// The render host with the plug-in's editor open: the user sets the plug-in by
// hand while the audio renders on another thread.

#include <functional>
#include <string>

#include "tools/PluginHost.h"

namespace render {

// Opens the editor in a window of its own, runs render on a thread of its own
// meanwhile, and returns once the user has closed the window and render has
// finished, with the editor closed. False with a reason in error when the
// plug-in has no editor or no window could be made; render has not run then.
bool RunWithEditor(PluginHost& host, const std::string& title, const std::function<void()>& render,
                   std::string& error);

}  // namespace render
