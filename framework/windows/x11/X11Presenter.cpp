/*
 * Holds one GC and one window-sized image. It is either a shared-memory image that pixels are
 * copied into, or a plain image whose data pointer borrows the caller's buffer only for the length
 * of each XPutImage. The constructor tries shared memory first when allowed and falls back to the
 * plain image. Present clips the rectangle to the presenter's size and sends only that part.
 */
#include "framework/windows/x11/X11Presenter.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "framework/windows/x11/X11ErrorTrap.h"

namespace x11 {
namespace {

// The result may be empty or inverted; Present checks its width and height before using it.
IRectangle ClipToSize(const IRectangle& rect, int width, int height) {
  IRectangle clipped;
  clipped.left = std::max(rect.left, 0);
  clipped.top = std::max(rect.top, 0);
  clipped.right = std::min(rect.right, width);
  clipped.bottom = std::min(rect.bottom, height);
  return clipped;
}

}  // namespace

X11Presenter::X11Presenter(Display* display, Window window, Visual* visual, int depth, int width,
                           int height, bool allowSharedMemory)
    : display_(display),
      window_(window),
      gc_(XCreateGC(display, window, 0, nullptr)),
      width_(width),
      height_(height) {
  if (allowSharedMemory && AttachSharedMemory(visual, depth)) return;
  // The image borrows the caller's pixels at each Present, so nothing is copied here.
  plainImage_ = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                             static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
}

X11Presenter::~X11Presenter() {
  if (shmImage_ != nullptr) {
    auto* info = static_cast<XShmSegmentInfo*>(shmInfo_);
    // The detach is synced before shmdt, so the server has let go of the segment before our
    // mapping is removed.
    XShmDetach(display_, info);
    XSync(display_, False);
    XDestroyImage(shmImage_);
    shmdt(info->shmaddr);
    delete info;
  }
  if (plainImage_ != nullptr) {
    // The plain image never owns its data. The pointer is cleared so that XDestroyImage does not
    // free the caller's buffer.
    plainImage_->data = nullptr;
    XDestroyImage(plainImage_);
  }
  XFreeGC(display_, gc_);
}

bool X11Presenter::IsUsable(const Visual* visual, int depth) {
  // Present sends the buffer's 32-bit words as they are, so only these channel masks read them as
  // the right colours.
  return (depth == 24 || depth == 32) && visual->c_class == TrueColor &&
         visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

bool X11Presenter::AttachSharedMemory(Visual* visual, int depth) {
  if (!XShmQueryExtension(display_)) return false;
  // Shared memory is only faster; without memory for it the plain image serves.
  auto* info = new (std::nothrow) XShmSegmentInfo{};
  if (info == nullptr) return false;
  XImage* image =
      XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, info,
                      static_cast<unsigned>(width_), static_cast<unsigned>(height_));
  if (image == nullptr) {
    delete info;
    return false;
  }
  info->shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height_, IPC_CREAT | 0600);
  bool attached = false;
  if (info->shmid >= 0) {
    info->shmaddr = image->data = static_cast<char*>(shmat(info->shmid, nullptr, 0));
    // shmat signals failure with (char*)-1, not with null.
    if (info->shmaddr != reinterpret_cast<char*>(-1)) {
      info->readOnly = False;
      // A server on another machine cannot reach our memory; it answers with an error.
      X11ErrorTrap trap(display_);
      // XShmAttach only queues the request. The sync makes a rejection arrive while the trap is
      // still counting errors.
      attached = XShmAttach(display_, info) != 0;
      XSync(display_, False);
      attached = attached && trap.Caught() == 0;
    }
    // Marked for removal now, so the segment goes away with the last detach even if we crash.
    shmctl(info->shmid, IPC_RMID, nullptr);
  }
  if (!attached) {
    // Only a segment that was mapped is unmapped. The data pointer is cleared so that
    // XDestroyImage does not free shared memory.
    if (info->shmid >= 0 && info->shmaddr != reinterpret_cast<char*>(-1)) shmdt(info->shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    delete info;
    return false;
  }
  shmImage_ = image;
  shmInfo_ = info;
  return true;
}

void X11Presenter::Present(const uint32_t* pixels, int stridePixels, const IRectangle& rect) {
  const IRectangle area = ClipToSize(rect, width_, height_);
  if (area.Width() <= 0 || area.Height() <= 0) return;
  const auto w = static_cast<unsigned>(area.Width());
  const auto h = static_cast<unsigned>(area.Height());
  if (shmImage_ != nullptr) {
    // Segment rows are bytes_per_line apart, which can differ from the caller's stride, so each
    // row of the area is copied on its own.
    const int rowPixels = shmImage_->bytes_per_line / 4;
    for (int y = area.top; y < area.bottom; ++y) {
      std::memcpy(reinterpret_cast<uint32_t*>(shmImage_->data) +
                      static_cast<ptrdiff_t>(y) * rowPixels + area.left,
                  pixels + static_cast<ptrdiff_t>(y) * stridePixels + area.left, w * 4);
    }
    XShmPutImage(display_, window_, gc_, shmImage_, area.left, area.top, area.left, area.top, w, h,
                 False);
    // The server copies out of the segment while it handles the request; once
    // it has answered, the segment may be written again.
    XSync(display_, False);
    return;
  } else if (plainImage_ != nullptr) {
    // The caller's stride becomes the image's row length for this one call. Data is cleared
    // afterwards, so the image never refers to the buffer between calls.
    plainImage_->data = reinterpret_cast<char*>(const_cast<uint32_t*>(pixels));
    plainImage_->bytes_per_line = stridePixels * 4;
    XPutImage(display_, window_, gc_, plainImage_, area.left, area.top, area.left, area.top, w, h);
    plainImage_->data = nullptr;
  }
  // Reached only on the plain path: the flush sends the request without waiting for the server.
  XFlush(display_);
}

}  // namespace x11
