#pragma once
// X reports errors through one process-wide handler whose default ends the
// process, and the host shares that handler with us. While a trap lives,
// errors raised on its display are counted instead, and errors on any other
// display (the host's) still reach the handler that was installed before.

#include <X11/Xlib.h>

namespace x11 {

class X11ErrorTrap {
 public:
  // Serialises trapped sections process-wide; the same thread may nest them.
  explicit X11ErrorTrap(Display* display);
  // Waits for the server to answer everything sent inside the trap, so that its
  // errors are caught here, then puts the previous handler back.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  // Errors on this display since the outermost trap began.
  int Caught() const;

 private:
  Display* display_;
};

}  // namespace x11
