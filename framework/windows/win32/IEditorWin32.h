#pragma once

#include <windows.h>

#include <memory>

#include "framework/editor/IEditorClient.h"
#include "framework/editor/IEditorRaster.h"
#include "framework/windows/win32/Win32EditorWindow.h"

// The editor of the Windows modules: the raster back end in a child window of
// the host's window (Win32EditorWindow). Text is drawn with GDI into the
// surface's device context; the dialogs and the web link are the system's.
// Everything runs on the thread that opened the window.
class IEditorWin32 : public IEditorRaster {
 public:
  IEditorWin32(IProcessorBase* plug, int width, int height, int frameRate);
  ~IEditorWin32() override;

  // Only while WM_PAINT is being handled.
  bool PresentRect(const IRectangle& rect) override;
  // The first call's style chooses the font for the editor's life; the colour
  // follows each call.
  bool DrawTextInRect(const ITextStyle& style, const char* text, const IRectangle& rect) override;
  void ResizeEditor(int width, int height) override;
  bool IsWindowOpen() override { return window_.Handle() != nullptr; }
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
  void* WindowHandle() override { return window_.Handle(); }

  // For tests.
  win32::Win32EditorWindow& Window() { return window_; }

 private:
  HINSTANCE Instance() const { return static_cast<HINSTANCE>(ModuleInstance()); }

  IEditorClient client_;
  win32::Win32EditorWindow window_;
  std::unique_ptr<COLORREF[]> customColours_;
  HFONT textFont_ = nullptr;
  IPixelColor textColour_{255, 0, 0, 0};
};

// The text up to and including the last backslash of path; empty when there
// is none or it is the last character.
void SetDirectoryOfPath(GrowBuf* out, const char* path);
