#include "tests/win32/Win32TestHost.h"

namespace win32test {
namespace {

constexpr char kHostClass[] = "CorvalentTestHost";

}  // namespace

HostWindow::HostWindow(int width, int height) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA hostClass = {};
  hostClass.lpfnWndProc = DefWindowProcA;
  hostClass.hInstance = instance;
  hostClass.lpszClassName = kHostClass;
  RegisterClassA(&hostClass);
  window_ = CreateWindowExA(0, kHostClass, "host", WS_POPUP | WS_VISIBLE, 20, 20, width, height,
                            nullptr, nullptr, instance, nullptr);
}

HostWindow::~HostWindow() {
  Destroy();
}

void HostWindow::Destroy() {
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    if (done()) return true;
    if (static_cast<int>(GetTickCount() - start) > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void PumpFor(int ms) {
  const DWORD start = GetTickCount();
  PumpUntil([&] { return static_cast<int>(GetTickCount() - start) >= ms; }, ms + 1000);
}

void MouseTo(HWND window, int x, int y) {
  POINT point{x, y};
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
}

void LeftButton(bool pressed) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = pressed ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &input, sizeof(INPUT));
}

std::vector<uint32_t> Screenshot(HWND window, int width, int height) {
  std::vector<uint32_t> pixels;
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap != nullptr && bits != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    GdiFlush();
    const auto* words = static_cast<const uint32_t*>(bits);
    pixels.assign(words, words + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(window, source);
  return pixels;
}

bool EditorClassRegistered(HINSTANCE module) {
  WNDCLASSA found;
  return GetClassInfoA(module, "IEditorWndClass", &found) != 0;
}

// A thread of its own: the menu's modal loop would hold up the test's.
MenuWatch::MenuWatch()
    : watcher_([this] {
        while (!stop_) {
          HWND menu = FindWindowA("#32768", nullptr);
          if (menu && IsWindowVisible(menu)) {
            seen_ = true;
            PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
            EndMenu();
          }
          Sleep(10);
        }
      }) {}

MenuWatch::~MenuWatch() {
  stop_ = true;
  watcher_.join();
}

}  // namespace win32test
