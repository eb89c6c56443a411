/*
 * Runs the editor's child window. Open registers the shared class on first use and creates the
 * window, passing this object through WM_CREATE so WindowProc can find it later in GWLP_USERDATA.
 * Messages then go to HandleMessage, which turns them into client_ dispatches and frames_ calls.
 * frames_ decides when to paint and when to show, fill, read and remove the value-entry box,
 * through the IFrameWindow overrides here. The box is a subclassed EDIT or COMBOBOX whose messages
 * come back through EntryProc. gOpenWindows counts class holders across the module, so only the
 * last release unregisters the class.
 */
#include "framework/windows/win32/Win32EditorWindow.h"

#include <windowsx.h>

#include "framework/editor/EntryValue.h"
#include "framework/editor/VirtualKeys.h"

namespace win32 {
namespace {

// One class name for every editor window of the module, registered and unregistered as
// gOpenWindows counts.
constexpr char kWindowClassName[] = "IEditorWndClass";

// Shared by every editor window of the module; only the host's user-interface
// thread opens and closes them.
int gOpenWindows = 0;

// Both the editor window and its entry box store this object in GWLP_USERDATA. The result is null
// before WM_CREATE has stored it.
Win32EditorWindow* WindowOf(HWND window) {
  return reinterpret_cast<Win32EditorWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

IMouseKeys KeysOf(WPARAM wParam) {
  IMouseKeys keys;
  keys.left = (wParam & MK_LBUTTON) != 0;
  keys.right = (wParam & MK_RBUTTON) != 0;
  keys.shift = (wParam & MK_SHIFT) != 0;
  keys.ctrl = (wParam & MK_CONTROL) != 0;
  // Mouse messages carry no Alt flag, so the key state is read; the high bit set means the key is
  // down.
  keys.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return keys;
}

}  // namespace

UINT TimerPeriodForFrameRate(double frameRate) {
  // Truncates: 60 frames per second gives 1000 / 60 = 16.67, so 16 ms.
  return static_cast<UINT>(1000.0 / frameRate);
}

// frames_ gets the same client, and this object as its IFrameWindow.
Win32EditorWindow::Win32EditorWindow(IWindowClient& client, int frameRate)
    : client_(client), frames_(client, *this), frameRate_(frameRate) {}

Win32EditorWindow::~Win32EditorWindow() {
  Close();
  // The entry font is shared by every box this object shows, so it goes only here, after Close has
  // destroyed any box.
  if (entryFont_) DeleteObject(entryFont_);
}

bool Win32EditorWindow::ClassRegistered() {
  // True while gOpenWindows > 0, that is, while some window object holds the class.
  return gOpenWindows > 0;
}

HWND Win32EditorWindow::Open(HWND parent, HINSTANCE instance, int width, int height) {
  int x = 0;
  int y = 0;
  // Reopening keeps the old window's place relative to its old parent and its current size,
  // overriding width and height. Example: a window at screen (110, 220) in a parent at (100, 200)
  // reopens at (10, 20).
  if (window_) {
    RECT own;
    RECT parentRect;
    GetWindowRect(window_, &own);
    GetWindowRect(parent_, &parentRect);
    x = own.left - parentRect.left;
    y = own.top - parentRect.top;
    width = own.right - own.left;
    height = own.bottom - own.top;
  }
  // Destroys the old window and drops its hold on the class before the new hold is taken.
  Close();

  parent_ = parent;
  instance_ = instance;
  width_ = width;
  height_ = height;
  // Only the first holder registers the class; later ones only add to the count.
  if (gOpenWindows++ == 0) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance_;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassA(&windowClass);
  }
  // The hold is marked before CreateWindowExA, so that a failed create can give it back through
  // ReleaseWindowClass.
  holdsClass_ = true;

  // this goes in as the creation parameter. WM_CREATE, sent during this call, stores it and starts
  // the timer before CreateWindowExA returns.
  HWND window = CreateWindowExA(0, kWindowClassName, "IEditor", WS_CHILD | WS_VISIBLE, x, y, width,
                                height, parent_, nullptr, instance_, this);
  if (!window) {
    window_ = nullptr;
    ReleaseWindowClass();
    return nullptr;
  }
  window_ = window;
  // A new window shows nothing yet, so every control is marked dirty and the first frames redraw
  // the whole editor.
  client_.MarkAllControlsDirty();
  return window_;
}

// With no window left, it still drops the class hold. This covers a window that died with its
// parent.
void Win32EditorWindow::Close() {
  if (window_) {
    // The entry is closed through frames_ so that its state is reset before the window and its
    // child box go.
    frames_.CloseEntry();
    DestroyWindow(window_);
    window_ = nullptr;
  }
  ReleaseWindowClass();
}

void Win32EditorWindow::ReleaseWindowClass() {
  if (!holdsClass_) return;
  holdsClass_ = false;
  // The last release unregisters the class, using the instance of the latest Open.
  if (--gOpenWindows == 0) UnregisterClassA(kWindowClassName, instance_);
}

// Runs on WM_NCDESTROY, both inside Close's DestroyWindow and when a parent is destroyed.
// holdsClass_ is left as is, so the next Close or Open releases the class.
void Win32EditorWindow::WindowDestroyed() {
  // The box died with the window; its procedure needs no restoring.
  entryBox_ = nullptr;
  entryPreviousProc_ = nullptr;
  frames_.ForgetEntry();
  window_ = nullptr;
}

bool Win32EditorWindow::Present(const IRectangle& rect, HDC surface) {
  if (!window_ || !surface) return false;
  PAINTSTRUCT paint;
  // BeginPaint and EndPaint validate the update region. The copy takes rect at the same
  // coordinates from the surface to the window.
  HDC dc = BeginPaint(window_, &paint);
  BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), surface, rect.left, rect.top,
         SRCCOPY);
  EndPaint(window_, &paint);
  return true;
}

LRESULT CALLBACK Win32EditorWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* self =
        static_cast<Win32EditorWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_ = window;
    self->timerPeriodMs_ = TimerPeriodForFrameRate(self->frameRate_);
    // The id lets WM_TIMER tell this timer apart; the period follows the frame rate.
    SetTimer(window, kTimerId, self->timerPeriodMs_, nullptr);
    return 0;
  }
  Win32EditorWindow* self = WindowOf(window);
  // Messages that come before WM_CREATE, or for a window this object no longer holds, go to the
  // default procedure.
  if (!self || self->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
  return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT Win32EditorWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Checked first, so the state is cleared even while the entry box has focus.
  if (message == WM_NCDESTROY) {
    WindowDestroyed();
    return DefWindowProcA(window, message, wParam, lParam);
  }
  // While the box has focus the editor takes no input of its own; only a right press gets through,
  // and it cancels the entry.
  if (entryBox_ && frames_.EntryFocused()) {
    if (message != WM_RBUTTONDOWN) return DefWindowProcA(window, message, wParam, lParam);
    frames_.Request(EntryState::kCancel);
    return 0;
  }
  // Client coordinates for mouse messages. The wheel's are screen coordinates and are converted
  // below.
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_KEYDOWN: {
      // A negative code means the key has no mapping and is dropped. The key goes to the position
      // under the cursor, in client coordinates.
      const int key = KeyCodeForVirtualKey(static_cast<int>(wParam));
      if (key < 0) return 0;
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(window, &cursor);
      client_.DispatchKey(cursor.x, cursor.y, key);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTimerId) frames_.Frame();
      return 0;
    case WM_MOUSEMOVE:
      // A drag is only dispatched while this window holds the capture, that is, when the press
      // began here.
      if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
        if (GetCapture() == window) client_.DispatchMouseDrag(x, y, KeysOf(wParam));
      } else if (client_.DispatchMouseOver(x, y, KeysOf(wParam))) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // Frames come first, then the capture is released, then the release is dispatched.
      frames_.BeforeRelease();
      ::ReleaseCapture();
      client_.DispatchMouseUp(x, y, KeysOf(wParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      frames_.Pressed();
      // The capture is taken only when the client reports that it handled the double click.
      if (client_.DispatchDoubleClick(x, y, KeysOf(wParam))) SetCapture(window);
      return 0;
    case WM_RBUTTONDOWN:
      // With a box open but not focused, a right press cancels the entry instead of reaching the
      // controls.
      if (entryBox_) {
        frames_.Request(EntryState::kCancel);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // Held until the release: a box opened by this press under the pointer
      // must not get the release, or its own context menu would stall the host.
      SetCapture(window);
      frames_.Pressed();
      client_.DispatchMouseDown(x, y, KeysOf(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      RECT own;
      GetWindowRect(window, &own);
      // Integer division truncates toward zero: -240 gives -2 notches, and a delta under 120 gives
      // 0.
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      // The window rectangle is in screen coordinates, so subtracting it gives client coordinates.
      client_.DispatchWheel(x - own.left, y - own.top, KeysOf(GET_KEYSTATE_WPARAM(wParam)),
                            notches);
      return 0;
    }
    case WM_MOUSELEAVE:
      client_.DispatchMouseLeave();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void Win32EditorWindow::OnPaint() {
  RECT update;
  // No erase is asked for. The client redraws the region, which presents itself through Present
  // while this WM_PAINT runs.
  if (GetUpdateRect(window_, &update, FALSE) && !IsRectEmpty(&update)) {
    client_.RedrawRect(IRectangle{update.left, update.top, update.right, update.bottom});
  }
  // Without a surface or controls nothing painted: validate anyway, or the
  // paint message would come back for ever.
  if (window_) ValidateRect(window_, nullptr);
}

void Win32EditorWindow::PaintFrame(const IRectangle& dirty) {
  RECT rect{dirty.left, dirty.top, dirty.right, dirty.bottom};
  // UpdateWindow sends WM_PAINT at once, so the dirty area is on screen before PaintFrame returns.
  InvalidateRect(window_, &rect, FALSE);
  UpdateWindow(window_);
}

bool Win32EditorWindow::OpenValueEntry(const IRectangle& controlRect, const IParameter* parameter) {
  // The editor's size is passed so frames_ can place the box inside it.
  return window_ && frames_.OpenEntry(controlRect, parameter, width_, height_);
}

bool Win32EditorWindow::ShowEntryBox(const EntryPlacement& placement) {
  // Only one box at a time, and only inside an open window.
  if (entryBox_ || !window_) return false;
  const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryBoxId));
  const IRectangle& rect = placement.rect;
  HWND box = nullptr;
  if (placement.IsList()) {
    // The height is the dropped list's, tall enough for every item.
    const int items = static_cast<int>(placement.items.size());
    box =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, rect.left,
                        rect.top, rect.Width(), (items + 1) * 36, window_, id, instance_, nullptr);
    if (!box) return false;
    for (const std::string& item : placement.items) {
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    }
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(placement.selected), 0);
  } else {
    box = CreateWindowExA(0, "EDIT", placement.text.c_str(),
                          WS_CHILD | WS_VISIBLE | ES_CENTER | ES_MULTILINE, rect.left, rect.top,
                          rect.Width(), rect.Height(), window_, id, instance_, nullptr);
    if (!box) return false;
  }

  // Subclasses the box. The old procedure is kept for forwarding and restoring, and the user data
  // points EntryProc back here.
  entryPreviousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntryProc)));
  SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // One font for every box of this window, released with it.
  if (!entryFont_) {
    entryFont_ = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "Arial");
  }
  SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(entryFont_), FALSE);
  entryBox_ = box;
  entryIsList_ = placement.IsList();
  return true;
}

LRESULT CALLBACK Win32EditorWindow::EntryProc(HWND box, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  Win32EditorWindow* self = WindowOf(box);
  // After the box is removed or replaced, its stray messages go to the default procedure.
  if (!self || self->entryBox_ != box) return DefWindowProcA(box, message, wParam, lParam);
  return self->HandleEntryMessage(box, message, wParam, lParam);
}

LRESULT Win32EditorWindow::HandleEntryMessage(HWND box, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  switch (message) {
    case WM_SETFOCUS:
      frames_.EntryFocusIn();
      break;
    case WM_KILLFOCUS:
      frames_.EntryFocusOut();
      break;
    case WM_KEYDOWN:
      // Only Return commits; every other key goes on to the box.
      if (wParam != VK_RETURN) break;
      frames_.Request(EntryState::kCommit);
      return 0;
    case WM_COMMAND:
      // The dropped list's choice.
      if (HIWORD(wParam) != 1) break;
      frames_.Request(EntryState::kCommit);
      return 0;
    case WM_CONTEXTMENU:
      // The box's own menu runs a modal loop that would stall the host.
      return 0;
    default:
      break;
  }
  // Focus changes and the other messages still reach the box's own procedure.
  return CallWindowProcA(entryPreviousProc_, box, message, wParam, lParam);
}

void Win32EditorWindow::SetEntryBoxText(const char* text) {
  if (!entryIsList_) {
    SendMessageA(entryBox_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    return;
  }
  // A list shows the item equal to the text, or none.
  const LRESULT item = SendMessageA(entryBox_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text));
  SendMessageA(entryBox_, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

std::string Win32EditorWindow::EntryBoxText() {
  // One character larger than the limit. WM_GETTEXT truncates to the buffer size, terminator
  // included.
  char text[kEntryBoxTextChars + 1] = {};
  SendMessageA(entryBox_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void Win32EditorWindow::RemoveEntryBox() {
  if (!entryBox_) return;
  // The old procedure goes back first, so the box's destruction messages no longer come through
  // EntryProc.
  SetWindowLongPtrA(entryBox_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entryPreviousProc_));
  DestroyWindow(entryBox_);
  entryBox_ = nullptr;
  entryPreviousProc_ = nullptr;
}

void Win32EditorWindow::Resize(int width, int height) {
  // Example: going from 400 x 300 to 500 x 350 gives dx 100 and dy 50, and each resized window
  // grows by that.
  const int dx = width - width_;
  const int dy = height - height_;
  width_ = width;
  height_ = height;
  // Without a window, only the recorded size changes.
  if (!window_) return;
  RECT own;
  GetWindowRect(window_, &own);
  // The host's frames around a child editor grow with it.
  HWND windows[3] = {window_, nullptr, nullptr};
  auto isPlainChild = [](HWND w) {
    const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(w, GWL_EXSTYLE);
    return (style & WS_CHILD) && !(exStyle & WS_EX_MDICHILD);
  };
  // Walks up at most two parents, and only while each window is a plain child, so a top-level or
  // MDI child window is never resized.
  if (isPlainChild(window_)) {
    windows[1] = GetParent(window_);
    if (windows[1] && isPlainChild(windows[1])) windows[2] = GetParent(windows[1]);
  }
  for (HWND w : windows) {
    if (!w) continue;
    RECT r;
    GetWindowRect(w, &r);
    SetWindowPos(w, nullptr, 0, 0, r.right - r.left + dx, r.bottom - r.top + dy,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // The old area, in client coordinates, is invalidated so that it repaints at the new size.
  RECT old{0, 0, own.right - own.left, own.bottom - own.top};
  InvalidateRect(window_, &old, FALSE);
}

}  // namespace win32
