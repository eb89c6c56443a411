/*
 * Counts X errors on one display while a trap is alive, and passes errors on any other display to
 * the handler that was installed before. The constructor takes a recursive mutex that the
 * destructor releases, so the globals below are touched only by the thread holding it. Only the
 * outermost trap installs and restores the handler; inner traps only raise the depth.
 */
#include "framework/windows/x11/X11ErrorTrap.h"

#include <mutex>

namespace x11 {
namespace {

std::recursive_mutex& TrapMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// Guarded by TrapMutex.
Display* gTrapped = nullptr;
XErrorHandler gPrevious = nullptr;
int gDepth = 0;
int gCaught = 0;

// With no earlier handler saved, an error on another display is ignored.
int TrapHandler(Display* display, XErrorEvent* error) {
  if (display == gTrapped) {
    ++gCaught;
    return 0;
  }
  return gPrevious != nullptr ? gPrevious(display, error) : 0;
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display_(display) {
  TrapMutex().lock();
  if (gDepth++ == 0) {
    gTrapped = display;
    gCaught = 0;
    gPrevious = XSetErrorHandler(TrapHandler);
  }
}

X11ErrorTrap::~X11ErrorTrap() {
  XSync(display_, False);
  if (--gDepth == 0) {
    XSetErrorHandler(gPrevious);
    gPrevious = nullptr;
    gTrapped = nullptr;
  }
  TrapMutex().unlock();
}

int X11ErrorTrap::Caught() const {
  return gCaught;
}

}  // namespace x11
