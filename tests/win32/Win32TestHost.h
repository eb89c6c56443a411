#pragma once
// The host side of the Win32 window tests: a top-level window standing for the
// host's plug-in window, and a message pump that runs the editor's timer.

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace win32test {

class HostWindow {
 public:
  HostWindow(int width, int height);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND Handle() const { return window_; }
  void Destroy();

 private:
  HWND window_ = nullptr;
};

// Dispatches messages until done answers true or timeoutMs passes; true when
// done.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);
// Dispatches whatever arrives for ms milliseconds.
void PumpFor(int ms);

// The window's client area as it shows on the screen, width x height pixels
// from its top left corner, as 0x00RRGGBB words row by row.
std::vector<uint32_t> Screenshot(HWND window, int width, int height);

// Real input through the system's input queue: the pointer to a point of
// the window's client area, and the left button.
void MovePointer(HWND window, int x, int y);
void LeftButton(bool down);

// Whether the window class of the editor windows is registered for module.
bool EditorClassRegistered(HINSTANCE module);

// Whether a context menu (class "#32768") showed up while the watch ran; any
// such menu is dismissed at once, so a test that provokes one fails instead
// of hanging in the menu's modal loop.
class MenuWatch {
 public:
  MenuWatch();
  ~MenuWatch();
  MenuWatch(const MenuWatch&) = delete;
  MenuWatch& operator=(const MenuWatch&) = delete;
  bool MenuSeen() const { return seen_; }

 private:
  std::atomic<bool> seen_{false};
  std::atomic<bool> stop_{false};
  std::thread watcher_;
};

}  // namespace win32test
