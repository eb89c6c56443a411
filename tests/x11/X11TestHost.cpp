/*
 * Drives a real X server for the window tests. The constructor opens a display connection and maps
 * a plain top-level window that stands in for the host's parent window. MoveTo, Button, Key and
 * Type inject input through XTest, and Screenshot reads back a window's pixels. Every injecting
 * call ends with XSync, so the server has handled the event before the test starts polling for its
 * effect. When no display opens, display_ stays null: Ok reports that, and the destructor does
 * nothing. PumpUntil is the polling loop that the tests wrap around all of this.
 */
#include "tests/x11/X11TestHost.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include "framework/windows/x11/X11Display.h"

#include <thread>

namespace x11test {

X11TestHost::X11TestHost(int width, int height, int left) {
  display_ = x11::OpenDisplay();
  // Returning here leaves parent_ at 0, so DestroyParent, and with it the destructor, has nothing
  // to destroy.
  if (display_ == nullptr) return;
  const int screen = DefaultScreen(display_);
  parent_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), left, 20,
                                static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                BlackPixel(display_, screen), BlackPixel(display_, screen));
  // XSync after mapping makes sure the window exists on the server before its id is handed to an
  // editor, which may use a connection of its own.
  XMapWindow(display_, parent_);
  XSync(display_, False);
}

X11TestHost::~X11TestHost() {
  if (display_ == nullptr) return;
  // DestroyParent returns early once parent_ is 0, so a test that destroyed the window already
  // does not cause a second XDestroyWindow here.
  DestroyParent();
  XCloseDisplay(display_);
}

void X11TestHost::DestroyParent() {
  if (parent_ == 0) return;
  XDestroyWindow(display_, parent_);
  XSync(display_, False);
  // Resetting to 0 makes repeated calls harmless and tells the destructor the window is gone.
  parent_ = 0;
}

void X11TestHost::MoveTo(unsigned long window, int x, int y) {
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // XTest moves the pointer in root coordinates, so the window-relative point is translated first.
  // For example, in a host window at (20, 20) with border 0, point (10, 10) becomes root (30, 30).
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                        &child);
  XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
  XSync(display_, False);
}

void X11TestHost::Button(int button, bool press) {
  // XTest buttons use X numbering: 1 left, 3 right, 4 and 5 the wheel's up and down notches.
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), press ? True : False, CurrentTime);
  XSync(display_, False);
}

void X11TestHost::Click(int button) {
  Button(button, true);
  Button(button, false);
}

void X11TestHost::Key(unsigned long keysym) {
  // The keysym is looked up in the server's current keymap, and a press and a release are sent,
  // with no modifier.
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  XSync(display_, False);
}

void X11TestHost::Type(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    const char name[2] = {*c, '\0'};
    // XStringToKeysym takes keysym names. For digits and letters the name is the character itself,
    // but '.' and '-' have the names "period" and "minus".
    Key(*c == '.'   ? XStringToKeysym("period")
        : *c == '-' ? XStringToKeysym("minus")
                    : XStringToKeysym(name));
  }
}

std::vector<uint32_t> X11TestHost::Screenshot(unsigned long window, int width, int height) {
  std::vector<uint32_t> pixels;
  XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  // XGetImage returns null when the region cannot be read, for example when the window is gone or
  // not yet viewable. The empty vector then never equals a full picture, so a polling caller
  // simply tries again.
  if (image == nullptr) return pixels;
  pixels.reserve(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF);
  }
  XDestroyImage(image);
  return pixels;
}

bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               int timeoutMs) {
  // With the default 3000 ms and a 5 ms sleep, a poll runs about 600 times at most.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    // step runs before each done check, so an idle call gets its chance to paint before the screen
    // is compared.
    step();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last check after the deadline counts a condition that became true during the final sleep.
  return done();
}

}  // namespace x11test
