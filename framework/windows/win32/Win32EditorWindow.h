#pragma once
// The editor's window on Windows: a child of the host's window, painted from
// the editor's surface, ticked by a timer of its own, with a system EDIT or
// COMBOBOX as the value-entry box. Everything runs on the thread that opened
// it.

#include <windows.h>

#include "framework/editor/IEditorFrames.h"
#include "framework/editor/IWindowClient.h"

class IParameter;

namespace win32 {

class Win32EditorWindow : private IFrameWindow {
 public:
  static constexpr UINT_PTR kTimerId = 2;
  static constexpr int kEntryBoxId = 99;

  Win32EditorWindow(IWindowClient& client, int frameRate);
  ~Win32EditorWindow() override;
  Win32EditorWindow(const Win32EditorWindow&) = delete;
  Win32EditorWindow& operator=(const Win32EditorWindow&) = delete;

  // A width x height child of parent; an open window is closed first and the
  // new one takes its place and size. Null when it cannot be made.
  HWND Open(HWND parent, HINSTANCE instance, int width, int height);
  void Close();
  HWND Handle() const { return window_; }

  // Only while WM_PAINT is being handled: rect of the surface's device
  // context to the screen.
  bool Present(const IRectangle& rect, HDC surface);
  // From a control: opens the entry box over controlRect; false when one is
  // open already (or there is no window to hold it).
  bool OpenValueEntry(const IRectangle& controlRect, const IParameter* parameter);
  void CloseValueEntry() { frames_.CloseEntry(); }
  // The editor's new size: the window and the host's frames around it grow
  // with it.
  void Resize(int width, int height);

  // For tests: the entry box and its state, and the timer period in use.
  HWND EntryBox() const { return entryBox_; }
  EntryState EntryBoxState() const { return frames_.State(); }
  UINT TimerPeriodMs() const { return timerPeriodMs_; }
  // Whether the window class is registered now (a window of some editor of
  // this module is open, or was lost with its parent and not yet closed).
  static bool ClassRegistered();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EntryProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleEntryMessage(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  void OnPaint();
  // The window died without Close (its parent was destroyed).
  void WindowDestroyed();
  void ReleaseWindowClass();

  // IFrameWindow: what changed is painted before PaintFrame returns.
  void PaintFrame(const IRectangle& rect) override;
  bool ShowEntryBox(const EntryPlacement& placement) override;
  void SetEntryBoxText(const char* text) override;
  std::string EntryBoxText() override;
  void RemoveEntryBox() override;

  IWindowClient& client_;
  IEditorFrames frames_;
  const int frameRate_;
  HINSTANCE instance_ = nullptr;
  HWND window_ = nullptr;
  HWND parent_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  // True from registering (or counting) the window class until the matching
  // release, which may come after the window itself is gone.
  bool holdsClass_ = false;
  UINT timerPeriodMs_ = 0;
  HWND entryBox_ = nullptr;
  bool entryIsList_ = false;
  WNDPROC entryPreviousProc_ = nullptr;
  HFONT entryFont_ = nullptr;
};

// The timer period for a frame rate, truncated to whole milliseconds.
UINT TimerPeriodForFrameRate(double frameRate);

}  // namespace win32
