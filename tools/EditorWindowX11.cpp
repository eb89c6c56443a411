/*
 * An X11 top-level window for a plug-in editor, on a display connection of its own.
 * CreateEditorWindow opens the display and installs a process-wide error handler that counts
 * errors. The constructor creates a fixed-size window, asks the window manager for close requests,
 * maps the window and waits until it is mapped. Pump waits on the connection's socket, drains the
 * queued events and returns false after a close request or once the window is destroyed. The
 * destructor destroys the window if it still exists and closes the display.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <cstdio>

#include "framework/windows/x11/X11Display.h"
#include "tools/EditorWindow.h"

namespace render {
namespace {

// The error handler is a plain function, so this one count is shared by every window;
// ErrorsReported reads it.
std::atomic<int> gErrors{0};

// A host goes on after an X error; the plug-in's own connection traps its own.
int ReportError(Display* display, XErrorEvent* error) {
  char text[128];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "corvalent-render: X error: %s (request %d)\n", text, error->request_code);
  ++gErrors;
  return 0;
}

class EditorWindowX11 final : public EditorWindow {
 public:
  EditorWindowX11(Display* display, int width, int height, const std::string& title)
      : display_(display) {
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0,
                                  static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                  BlackPixel(display_, screen), BlackPixel(display_, screen));
    XStoreName(display_, window_, title.c_str());
    // A fixed size: the editor does not follow a resized frame.
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = width;
    hints.min_height = hints.max_height = height;
    XSetWMNormalHints(display_, window_, &hints);
    // Registering WM_DELETE_WINDOW turns the user's close into a ClientMessage carrying this atom,
    // which Pump watches for.
    deleteWindow_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display_, window_, &deleteWindow_, 1);
    // StructureNotifyMask delivers the MapNotify awaited below and the DestroyNotify that Pump
    // uses to set gone_.
    XSelectInput(display_, window_, StructureNotifyMask);
    XMapWindow(display_, window_);
    // The plug-in's window must find its parent on the screen.
    XEvent event;
    do {
      XNextEvent(display_, &event);
    } while (event.type != MapNotify);
  }

  ~EditorWindowX11() override {
    if (!gone_) XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  void* ParentHandle() const override {
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window_));
  }

  bool Pump(int waitMs) override {
    // The socket is polled only when nothing is already buffered: events that Xlib has already
    // read no longer show on the socket, so polling then could wait for the full waitMs while
    // events sit unhandled.
    if (XPending(display_) == 0) {
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, waitMs);
    }
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == DestroyNotify && event.xdestroywindow.window == window_) gone_ = true;
      if (event.type == ClientMessage &&
          static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow_) {
        closed_ = true;
      }
    }
    return !closed_ && !gone_;
  }

  int ErrorsReported() const override { return gErrors; }

 private:
  Display* display_;
  Window window_ = 0;
  Atom deleteWindow_ = 0;
  bool closed_ = false;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<EditorWindow> CreateEditorWindow(int width, int height, const std::string& title,
                                                 std::string& error) {
  Display* display = x11::OpenDisplay();
  if (display == nullptr) {
    error = "no X display to open the editor on (is DISPLAY set?)";
    return nullptr;
  }
  XSetErrorHandler(ReportError);
  return std::make_unique<EditorWindowX11>(display, width, height, title);
}

}  // namespace render
