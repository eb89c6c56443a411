#pragma once
// The host side of the X11 window tests: a top-level window on the test's own
// connection to stand for the host's plug-in window, real input through the
// XTest extension, and screenshots.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace x11test {

class X11TestHost {
 public:
  // The host window stands at (left, 20) on the screen.
  X11TestHost(int width, int height, int left = 20);
  ~X11TestHost();

  bool Ok() const { return display_ != nullptr; }
  Display* GetDisplay() const { return display_; }
  unsigned long Parent() const { return parent_; }
  void DestroyParent();

  // Pointer and keys, in coordinates of a window on this display.
  void MoveTo(unsigned long window, int x, int y);
  void Button(int button, bool press);
  void Click(int button);
  void Key(unsigned long keysym);
  void Type(const char* text);

  // The window's pixels as 0x00RRGGBB words, row by row.
  std::vector<uint32_t> Screenshot(unsigned long window, int width, int height);

 private:
  Display* display_ = nullptr;
  Window parent_ = 0;
};

// Calls step until done answers true or timeoutMs passes; true when done.
bool PumpUntil(const std::function<void()>& step, const std::function<bool()>& done,
               int timeoutMs = 3000);

}  // namespace x11test
