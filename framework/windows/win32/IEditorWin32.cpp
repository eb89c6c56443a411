#include "framework/windows/win32/IEditorWin32.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "framework/core/IParameter.h"
#include "framework/editor/EntryValue.h"
#include "framework/editor/IControl.h"
#include "framework/editor/VirtualKeys.h"
#include "raster/PXSysBitmap.h"

namespace {

constexpr char kWindowClassName[] = "IEditorWndClass";

// Shared by every editor window of the module; only the host's user-interface
// thread opens and closes them.
int gOpenWindows = 0;
double gFrameRate = IEditorBase::kDefaultFrameRate;

IEditorWin32* EditorOf(HWND window) {
  return reinterpret_cast<IEditorWin32*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

IMouseKeys KeysOf(WPARAM wParam) {
  IMouseKeys keys;
  keys.left = (wParam & MK_LBUTTON) != 0;
  keys.right = (wParam & MK_RBUTTON) != 0;
  keys.shift = (wParam & MK_SHIFT) != 0;
  keys.ctrl = (wParam & MK_CONTROL) != 0;
  keys.alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  return keys;
}

}  // namespace

UINT TimerPeriodForFrameRate(double frameRate) {
  return static_cast<UINT>(1000.0 / frameRate);
}

IEditorWin32::IEditorWin32(IProcessorBase* plug, int width, int height, int frameRate)
    : IEditorRaster(plug, width, height, frameRate) {}

IEditorWin32::~IEditorWin32() {
  CloseEditorWindow();
  if (entryFont_) DeleteObject(entryFont_);
  if (textFont_) {
    // The surface's device context still has it selected; the surface goes
    // with IEditorRaster, after this.
    if (PXSysBitmap* surface = Surface()) {
      SelectObject(static_cast<HDC>(surface->GetDC()), GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(textFont_);
  }
}

bool IEditorWin32::WindowClassRegistered() {
  return gOpenWindows > 0;
}

void* IEditorWin32::OpenEditorWindow(void* parent) {
  int x = 0;
  int y = 0;
  int width = Width();
  int height = Height();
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
  CloseEditorWindow();

  parent_ = static_cast<HWND>(parent);
  if (gOpenWindows++ == 0) {
    WNDCLASSA windowClass = {};
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClassName;
    RegisterClassA(&windowClass);
  }
  holdsClass_ = true;
  gFrameRate = FrameRate();

  HWND window = CreateWindowExA(0, kWindowClassName, "IEditor", WS_CHILD | WS_VISIBLE, x, y, width,
                                height, parent_, nullptr, Instance(), this);
  if (!window) {
    window_ = nullptr;
    ReleaseWindowClass();
    return nullptr;
  }
  window_ = window;
  MarkAllControlsDirty();
  return window_;
}

void IEditorWin32::CloseEditorWindow() {
  if (window_) {
    CloseEntryBox();
    DestroyWindow(window_);
    window_ = nullptr;
  }
  ReleaseWindowClass();
}

void IEditorWin32::ReleaseWindowClass() {
  if (!holdsClass_) return;
  holdsClass_ = false;
  if (--gOpenWindows == 0) UnregisterClassA(kWindowClassName, Instance());
}

void IEditorWin32::WindowDestroyed() {
  // The box died with the window; its procedure needs no restoring.
  ForgetEntryBox();
  window_ = nullptr;
}

bool IEditorWin32::PresentRect(const IRectangle& rect) {
  PXSysBitmap* surface = Surface();
  if (!window_ || !surface) return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  BitBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), static_cast<HDC>(surface->GetDC()),
         rect.left, rect.top, SRCCOPY);
  EndPaint(window_, &paint);
  return true;
}

LRESULT CALLBACK IEditorWin32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    auto* editor =
        static_cast<IEditorWin32*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(editor));
    editor->window_ = window;
    editor->timerPeriodMs_ = TimerPeriodForFrameRate(gFrameRate);
    SetTimer(window, kTimerId, editor->timerPeriodMs_, nullptr);
    return 0;
  }
  IEditorWin32* editor = EditorOf(window);
  if (!editor || editor->window_ != window) return DefWindowProcA(window, message, wParam, lParam);
  return editor->HandleMessage(window, message, wParam, lParam);
}

LRESULT IEditorWin32::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    WindowDestroyed();
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (entryBox_ && entryState_ == kEntryFocused) {
    if (message != WM_RBUTTONDOWN) return DefWindowProcA(window, message, wParam, lParam);
    entryState_ = kEntryCancel;
    return 0;
  }
  const int x = GET_X_LPARAM(lParam);
  const int y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_CLOSE:
      CloseEditorWindow();
      return 0;
    case WM_KEYDOWN: {
      const int key = KeyCodeForVirtualKey(static_cast<int>(wParam));
      if (key < 0) return 0;
      POINT cursor{};
      GetCursorPos(&cursor);
      ScreenToClient(window, &cursor);
      DispatchKey(cursor.x, cursor.y, key);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kTimerId) OnTimer();
      return 0;
    case WM_MOUSEMOVE:
      if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
        if (GetCapture() == window) DispatchMouseDrag(x, y, KeysOf(wParam));
      } else if (DispatchMouseOver(x, y, KeysOf(wParam))) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, HOVER_DEFAULT};
        TrackMouseEvent(&track);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // A press and its release within one timer period: the editor ticks
      // between them, so that what watches a control (a foot switch) sees the
      // press, as it would have had the two come a frame apart.
      if (pressSinceTick_) RedrawDirty();
      ::ReleaseCapture();
      DispatchMouseUp(x, y, KeysOf(wParam));
      return 0;
    case WM_LBUTTONDBLCLK:
      pressSinceTick_ = true;
      if (DispatchDoubleClick(x, y, KeysOf(wParam))) SetCapture(window);
      return 0;
    case WM_RBUTTONDOWN:
      if (entryBox_) {
        entryState_ = kEntryCancel;
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      // Held until the release: a box opened by this press under the pointer
      // must not get the release, or its own context menu would stall the host.
      SetCapture(window);
      pressSinceTick_ = true;
      DispatchMouseDown(x, y, KeysOf(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      RECT own;
      GetWindowRect(window, &own);
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      DispatchWheel(x - own.left, y - own.top, KeysOf(GET_KEYSTATE_WPARAM(wParam)), notches);
      return 0;
    }
    case WM_MOUSELEAVE:
      DispatchMouseLeave();
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void IEditorWin32::OnPaint() {
  RECT update;
  if (GetUpdateRect(window_, &update, FALSE) && !IsRectEmpty(&update)) {
    RedrawRect(IRectangle{update.left, update.top, update.right, update.bottom});
  }
  // Without a surface or controls nothing painted: validate anyway, or the
  // paint message would come back for ever.
  if (window_) ValidateRect(window_, nullptr);
}

void IEditorWin32::OnTimer() {
  if (entryBox_ && entryState_ != kEntryNone) {
    switch (entryState_) {
      case kEntryRefresh: {
        char text[IParameter::kTextSize] = {};
        entryParameter_->FormatDisplay(entryParameter_->Value(), false, text);
        SendMessageA(entryBox_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        entryState_ = kEntryNone;
        break;
      }
      case kEntryCancel:
        CloseEntryBox();
        break;
      case kEntryCommit:
        CommitEntry();
        break;
      default:
        break;
    }
    return;
  }
  RedrawDirty();
}

void IEditorWin32::RedrawDirty() {
  pressSinceTick_ = false;
  IRectangle dirty;
  if (!CollectDirty(&dirty)) return;
  RECT rect{dirty.left, dirty.top, dirty.right, dirty.bottom};
  InvalidateRect(window_, &rect, FALSE);
  UpdateWindow(window_);
  if (entryBox_) entryState_ = kEntryRefresh;
}

void IEditorWin32::OpenValueEntry(IControl* control, IParameter* parameter) {
  if (!control || !parameter || entryBox_ || !window_) return;
  const IRectangle& rect = control->Rect();
  const int cx = static_cast<int>(static_cast<float>(rect.left + rect.right) * 0.5f);
  const int cy = static_cast<int>(static_cast<float>(rect.top + rect.bottom) * 0.5f);
  char text[IParameter::kTextSize] = {};
  parameter->FormatDisplay(parameter->Value(), false, text);

  const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEntryBoxId));
  const int items = parameter->DisplayTextCount();
  HWND box = nullptr;
  if (items > 0) {
    size_t longest = 0;
    int selected = -1;
    for (int i = 0; i < items; ++i) {
      const char* item = parameter->DisplayTextFor(i);
      if (!item) item = "";
      longest = std::max(longest, std::strlen(item));
      if (std::strcmp(item, text) == 0) selected = i;
    }
    const int width = 24 + 8 * static_cast<int>(longest);
    box =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, cx - width / 2,
                        cy, width, (items + 1) * 36, window_, id, Instance(), nullptr);
    if (!box) return;
    for (int i = 0; i < items; ++i) {
      const char* item = parameter->DisplayTextFor(i);
      SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item ? item : ""));
    }
    SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  } else {
    const int width = std::max(rect.Width(), 36);
    const int height = std::max(rect.Height(), 16);
    box = CreateWindowExA(0, "EDIT", text, WS_CHILD | WS_VISIBLE | ES_CENTER | ES_MULTILINE,
                          cx - width / 2, cy - height / 2, width, height, window_, id, Instance(),
                          nullptr);
    if (!box) return;
  }

  entryPreviousProc_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EntryProc)));
  SetWindowLongPtrA(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // One font for every box of this editor, released with the editor.
  if (!entryFont_) {
    entryFont_ = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, "Arial");
  }
  SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(entryFont_), FALSE);
  entryBox_ = box;
  entryControl_ = control;
  entryParameter_ = parameter;
  entryState_ = kEntryNone;
}

LRESULT CALLBACK IEditorWin32::EntryProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  IEditorWin32* editor = EditorOf(box);
  if (!editor || editor->entryBox_ != box) return DefWindowProcA(box, message, wParam, lParam);
  int& state = editor->entryState_;
  switch (message) {
    case WM_SETFOCUS:
      // A commit or cancel already asked for stays asked for.
      if (state == kEntryNone || state == kEntryRefresh) state = kEntryFocused;
      break;
    case WM_KILLFOCUS:
      if (state == kEntryFocused) state = kEntryNone;
      break;
    case WM_KEYDOWN:
      if (wParam != VK_RETURN) break;
      state = kEntryCommit;
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) != 1) break;
      state = kEntryCommit;
      return 0;
    case WM_CONTEXTMENU:
      // The box's own menu runs a modal loop that would stall the host.
      return 0;
    default:
      break;
  }
  return CallWindowProcA(editor->entryPreviousProc_, box, message, wParam, lParam);
}

void IEditorWin32::CommitEntry() {
  char text[kEntryTextChars + 1] = {};
  SendMessageA(entryBox_, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  const double normalized = EntryValueNormalized(*entryParameter_, text);
  IControl* control = entryControl_;
  CloseEntryBox();
  control->AcceptUserValue(normalized);
}

void IEditorWin32::CloseEntryBox() {
  if (!entryBox_) return;
  SetWindowLongPtrA(entryBox_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(entryPreviousProc_));
  DestroyWindow(entryBox_);
  ForgetEntryBox();
}

void IEditorWin32::ForgetEntryBox() {
  entryBox_ = nullptr;
  entryControl_ = nullptr;
  entryParameter_ = nullptr;
  entryPreviousProc_ = nullptr;
  entryState_ = kEntryNone;
}

bool IEditorWin32::DrawTextInRect(const ITextStyle& style, const char* text,
                                  const IRectangle& rect) {
  if (!text) return true;
  PXSysBitmap* surface = Surface();
  if (!surface) return false;
  HDC dc = static_cast<HDC>(surface->GetDC());
  if (!textFont_) {
    const int escapement = style.orientation * 10;
    textFont_ =
        CreateFontA(style.size, 0, escapement, escapement, style.style == 1 ? FW_BOLD : FW_DONTCARE,
                    style.style == 2, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, style.fontName);
    if (!textFont_) return false;
    SelectObject(dc, textFont_);
    SetBkMode(dc, TRANSPARENT);
    textColour_ = style.colour;
    SetTextColor(dc, RGB(textColour_.red, textColour_.green, textColour_.blue));
  } else if (std::memcmp(&textColour_, &style.colour, sizeof textColour_) != 0) {
    textColour_ = style.colour;
    SetTextColor(dc, RGB(textColour_.red, textColour_.green, textColour_.blue));
  }
  UINT format = DT_NOCLIP | DT_LEFT;
  if (style.alignment == 1) format = DT_NOCLIP | DT_CENTER;
  if (style.alignment == 2) format = DT_NOCLIP | DT_RIGHT;
  RECT box{rect.left, rect.top, rect.right, rect.bottom};
  return DrawTextA(dc, text, -1, &box, format) != 0;
}

void IEditorWin32::ResizeEditor(int width, int height) {
  const int oldWidth = Width();
  const int oldHeight = Height();
  // The resize deletes the controls, the entry box's own among them.
  CloseEntryBox();
  IEditorRaster::ResizeEditor(width, height);
  if (!window_) return;
  const int dx = width - oldWidth;
  const int dy = height - oldHeight;
  RECT own;
  GetWindowRect(window_, &own);
  // The host's frames around a child editor grow with it.
  HWND windows[3] = {window_, nullptr, nullptr};
  auto isPlainChild = [](HWND w) {
    const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(w, GWL_EXSTYLE);
    return (style & WS_CHILD) && !(exStyle & WS_EX_MDICHILD);
  };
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
  RECT old{0, 0, own.right - own.left, own.bottom - own.top};
  InvalidateRect(window_, &old, FALSE);
}
