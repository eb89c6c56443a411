#pragma once

#include <windows.h>

#include <memory>

#include "framework/editor/IEditorRaster.h"

// The editor of the Windows modules: the raster back end in a child window of
// the host's window. A timer of the window's own drives the ticks; text is
// drawn with GDI into the surface's device context; the value-entry box is a
// system EDIT or COMBOBOX. Everything runs on the thread that opened the
// window.
class IEditorWin32 : public IEditorRaster {
 public:
  // The entry box's states, in the order of their codes.
  enum EntryState { kEntryNone = 0, kEntryFocused, kEntryRefresh, kEntryCancel, kEntryCommit };
  static constexpr UINT_PTR kTimerId = 2;
  static constexpr int kEntryBoxId = 99;

  IEditorWin32(IProcessorBase* plug, int width, int height, int frameRate);
  ~IEditorWin32() override;

  // Only while WM_PAINT is being handled.
  bool PresentRect(const IRectangle& rect) override;
  // The first call's style chooses the font for the editor's life; the colour
  // follows each call.
  bool DrawTextInRect(const ITextStyle& style, const char* text, const IRectangle& rect) override;
  void ResizeEditor(int width, int height) override;
  bool IsWindowOpen() override { return window_ != nullptr; }
  void OpenValueEntry(IControl* control, IParameter* parameter) override;
  void HostDirectory(GrowBuf* out) override;
  void ModuleDirectory(GrowBuf* out) override;
  void PromptFileName(GrowBuf* out, int action, const char* directory) override;
  bool PromptColour(IPixelColor* colour, const char* prompt) override;
  bool OpenWebLink(const char* link, const char* caption, const char* confirmText,
                   const char* errorText) override;
  // parent is the host's HWND; the result is the editor's, or null.
  void* OpenEditorWindow(void* parent) override;
  void CloseEditorWindow() override;
  void* WindowHandle() override { return window_; }

  // For tests: the entry box and its state, and the timer period in use.
  HWND EntryBox() const { return entryBox_; }
  int EntryStateCode() const { return entryState_; }
  UINT TimerPeriodMs() const { return timerPeriodMs_; }
  // Whether the window class is registered now (a window of some editor of
  // this module is open, or was lost with its parent and not yet closed).
  static bool WindowClassRegistered();

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK EntryProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnTimer();
  // The tick's redraw: what changed is painted before this returns.
  void RedrawDirty();
  void OnPaint();
  void CommitEntry();
  void CloseEntryBox();
  void ForgetEntryBox();
  // The window died without CloseEditorWindow (its parent was destroyed).
  void WindowDestroyed();
  void ReleaseWindowClass();
  HINSTANCE Instance() const { return static_cast<HINSTANCE>(ModuleInstance()); }

  HWND window_ = nullptr;
  HWND parent_ = nullptr;
  // True from registering (or counting) the window class until the matching
  // release, which may come after the window itself is gone.
  bool holdsClass_ = false;
  UINT timerPeriodMs_ = 0;
  bool pressSinceTick_ = false;
  HWND entryBox_ = nullptr;
  IControl* entryControl_ = nullptr;
  IParameter* entryParameter_ = nullptr;
  WNDPROC entryPreviousProc_ = nullptr;
  int entryState_ = kEntryNone;
  HFONT entryFont_ = nullptr;
  std::unique_ptr<COLORREF[]> customColours_;
  HFONT textFont_ = nullptr;
  IPixelColor textColour_{255, 0, 0, 0};
};

// The timer period for a frame rate, truncated to whole milliseconds.
UINT TimerPeriodForFrameRate(double frameRate);
// The text up to and including the last backslash of path; empty when there
// is none or it is the last character.
void SetDirectoryOfPath(GrowBuf* out, const char* path);
