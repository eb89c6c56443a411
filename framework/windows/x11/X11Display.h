#pragma once

#include <X11/Xlib.h>

namespace x11 {

// XOpenDisplay on the display named by DISPLAY, tried a few times: a server
// under load may hang up on a new connection before answering it (seen with
// Xvfb), and an editor that fails to open over that is worse than a retry.
// Null when every attempt failed.
Display* OpenDisplay();

}  // namespace x11
