#pragma once
// Copies rectangles of a 32-bit pixel buffer (blue, green, red, alpha in
// memory) into a window: through a shared-memory image where the server
// offers one, otherwise with a plain image sent over the connection.

#include <X11/Xlib.h>

#include <cstdint>

#include "framework/editor/EditorTypes.h"

namespace x11 {

class X11Presenter {
 public:
  // The window's visual must be the usual 24- or 32-bit true colour one with
  // red, green and blue masks 0xff0000, 0xff00 and 0xff (IsUsable).
  X11Presenter(Display* display, Window window, Visual* visual, int depth, int width, int height,
               bool allowSharedMemory);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  static bool IsUsable(const Visual* visual, int depth);
  bool UsesSharedMemory() const { return shmImage_ != nullptr; }

  // Copies rect of pixels (width x height of this presenter, stridePixels per
  // row) to the same place of the window. A plain copy is sent and not waited
  // for; a shared-memory copy waits for the server to have read the segment.
  void Present(const uint32_t* pixels, int stridePixels, const IRectangle& rect);

 private:
  bool AttachSharedMemory(Visual* visual, int depth);

  Display* display_;
  Window window_;
  GC gc_;
  int width_;
  int height_;
  XImage* plainImage_ = nullptr;
  XImage* shmImage_ = nullptr;
  void* shmInfo_ = nullptr;  // XShmSegmentInfo
};

}  // namespace x11
