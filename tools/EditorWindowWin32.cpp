/*
 * A Win32 frame window for a plug-in editor. CreateEditorWindow registers a window class, sizes
 * the frame so that its client area matches the requested editor size, and shows it. Pump drains
 * the message queue and reports whether the frame is still open. A close request only marks the
 * window through its user data, so the frame lives until the object is destroyed, and destruction
 * also unregisters the class.
 */
#include <windows.h>

#include "tools/EditorWindow.h"

namespace render {
namespace {

constexpr char kClassName[] = "CorvalentRenderEditor";

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    // The plug-in closes its editor first; the frame goes with this object.
    SetWindowLongPtrA(window, GWLP_USERDATA, 1);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class EditorWindowWin32 final : public EditorWindow {
 public:
  explicit EditorWindowWin32(HWND window) : window_(window) {}
  ~EditorWindowWin32() override {
    // The window is destroyed only if it still exists. The class is unregistered because each
    // CreateEditorWindow call registers it again.
    if (IsWindow(window_)) DestroyWindow(window_);
    UnregisterClassA(kClassName, GetModuleHandleA(nullptr));
  }
  EditorWindowWin32(const EditorWindowWin32&) = delete;
  EditorWindowWin32& operator=(const EditorWindowWin32&) = delete;

  void* ParentHandle() const override { return window_; }

  bool Pump(int waitMs) override {
    // The call waits until input arrives or waitMs passes; the loop then handles everything
    // queued, so one Pump call may dispatch many messages.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(waitMs), QS_ALLINPUT);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return IsWindow(window_) && GetWindowLongPtrA(window_, GWLP_USERDATA) == 0;
  }

  int ErrorsReported() const override { return 0; }

 private:
  HWND window_;
};

}  // namespace

std::unique_ptr<EditorWindow> CreateEditorWindow(int width, int height, const std::string& title,
                                                 std::string& error) {
  const HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA frameClass = {};
  frameClass.lpfnWndProc = FrameProc;
  frameClass.hInstance = instance;
  frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  frameClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  frameClass.lpszClassName = kClassName;
  RegisterClassA(&frameClass);
  // A fixed size: the editor does not follow a resized frame.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  RECT frame{0, 0, width, height};
  // AdjustWindowRect grows the rectangle by the caption and borders, so the client area, where the
  // editor sits, comes out at exactly width by height.
  AdjustWindowRect(&frame, style, FALSE);
  HWND window = CreateWindowExA(0, kClassName, title.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
  if (!window) {
    UnregisterClassA(kClassName, instance);
    error = "no window could be made for the editor";
    return nullptr;
  }
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return std::make_unique<EditorWindowWin32>(window);
}

}  // namespace render
