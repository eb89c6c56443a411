/*
 * Supplies the host side of the Win32 window tests: a visible popup window to parent an editor,
 * message pumps, pixel capture, real pointer input, a check on the editor's window class, and a
 * context-menu watcher. The pumps run on the calling thread and dispatch every message queued for
 * it, so an editor's timer ticks happen only while a test pumps. MenuWatch polls on a thread of
 * its own, so a menu that shows up is dismissed even while the test thread is held in the menu's
 * modal loop.
 */
#include "tests/win32/Win32TestHost.h"

namespace win32test {
namespace {

constexpr char kHostClass[] = "CorvalentTestHost";

}  // namespace

HostWindow::HostWindow(int width, int height) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA hostClass = {};
  // The host window does nothing of its own; default handling of every message is all it needs.
  hostClass.lpfnWndProc = DefWindowProcA;
  hostClass.hInstance = instance;
  hostClass.lpszClassName = kHostClass;
  // Runs on every construction; from the second HostWindow on, registration fails because the
  // class exists, and the failure is ignored since the existing class serves.
  RegisterClassA(&hostClass);
  // A popup has no border or caption, so its client area is the full width x height, the size the
  // editor is opened at.
  window_ = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 20, 20, width, height,
                            nullptr, nullptr, instance, nullptr);
}

HostWindow::~HostWindow() {
  Destroy();
}

void HostWindow::Destroy() {
  // Nulling the handle makes Destroy repeatable, so the destructor after an explicit Destroy does
  // nothing.
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    // The queue is drained before done is asked, so the condition sees the effect of every message
    // that had arrived.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound.
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    // Sleeps up to 5 ms or until new input, a timer or a posted message arrives, instead of
    // spinning.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  const DWORD start = GetTickCount();
  // The timeout is a second past ms, so the elapsed-time condition ends the pump, not the timeout.
  PumpUntil([&] { return static_cast<int>(GetTickCount() - start) >= ms; }, ms + 1000);
}

std::vector<uint32_t> Screenshot(HWND window, int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, width, height);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  // The bitmap is deselected first because GetDIBits needs it not to be selected into a device
  // context.
  SelectObject(memory, previous);
  // Top-down 32-bit rows: blue, green, red, unused, which reads as 0x00RRGGBB.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A negative height asks for top-down rows, so row 0 is the window's top row.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(window, source);
  // Clears the unused top byte so pixels compare as 0x00RRGGBB.
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

void MovePointer(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  // Absolute positions are in 65536ths of the screen; rounding up lands on
  // the pixel itself.
  const int width = GetSystemMetrics(SM_CXSCREEN);
  const int height = GetSystemMetrics(SM_CYSCREEN);
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // Example: x = 1 on a 1920-pixel-wide screen gives (65536 + 1919) / 1920 = 35 rather than the
  // truncated 34.
  input.mi.dx = static_cast<LONG>((static_cast<LONGLONG>(point.x) * 65536 + width - 1) / width);
  input.mi.dy = static_cast<LONG>((static_cast<LONGLONG>(point.y) * 65536 + height - 1) / height);
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &input, sizeof(INPUT));
}

void LeftButton(bool down) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  // No position is given, so the button acts at wherever the pointer is.
  input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof(INPUT));
}

bool EditorClassRegistered(HINSTANCE module) {
  WNDCLASSA found;
  // "IEditorWndClass" is the class name the editor windows are registered under.
  return GetClassInfoA(module, "IEditorWndClass", &found) != 0;
}

// A thread of its own: the menu's modal loop would hold up the test's.
MenuWatch::MenuWatch()
    : watcher_([this] {
        while (!stop_) {
          HWND menu = FindWindowA("#32768", nullptr);
          if (menu && IsWindowVisible(menu)) {
            seen_ = true;
            // Escape is posted and EndMenu called, so the menu closes and the thread stuck in its
            // loop can go on.
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            EndMenu();
          }
          Sleep(10);
        }
      }) {}

MenuWatch::~MenuWatch() {
  // The flag is set before the join; otherwise the polling loop would never end and join would
  // wait for ever.
  stop_ = true;
  watcher_.join();
}

}  // namespace win32test
