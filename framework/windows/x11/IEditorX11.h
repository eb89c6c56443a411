#pragma once

#include "framework/editor/IEditorClient.h"
#include "framework/editor/IEditorRaster.h"
#include "framework/windows/x11/X11EditorWindow.h"
#include "framework/windows/x11/X11Font.h"

// The editor of the Linux module: the raster back end in an X11 child window
// of the host's window. The host's idle calls drive it, and a timer thread of
// its own for hosts that make none. Text is drawn with FreeType into the
// surface; the entry box is the window's own.
class IEditorX11 : public IEditorRaster {
 public:
  IEditorX11(IProcessorBase* plug, int width, int height, int frameRate);
  ~IEditorX11() override;

  // During a tick: the rectangle reaches the screen when the tick ends.
  bool PresentRect(const IRectangle& rect) override;
  // The first call's style chooses the font for the editor's life; the colour
  // is each call's own. One line, top-aligned; the orientation is not applied.
  bool DrawTextInRect(const ITextStyle& style, const char* text, const IRectangle& rect) override;
  void OpenValueEntry(IControl* control, IParameter* parameter) override;
  void HostDirectory(GrowBuf* out) override;
  void ModuleDirectory(GrowBuf* out) override;
  // No dialogs or browser on this platform: the answers of a cancelled dialog.
  void PromptFileName(GrowBuf* out, int action, const char* directory) override;
  bool PromptColour(IPixelColor* colour, const char* prompt) override;
  bool OpenWebLink(const char* link, const char* caption, const char* confirmText,
                   const char* errorText) override;
  // parent is the host window's X id; the result is ours, or null.
  void* OpenEditorWindow(void* parent) override;
  void CloseEditorWindow() override;
  void* WindowHandle() override;
  void IdleEditorWindow() override;
  int EventFd() override { return window_.ConnectionFd(); }

  // For tests and benchmarks.
  x11::X11EditorWindow& Window() { return window_; }

 private:
  IEditorClient client_;
  x11::X11EditorWindow window_;
  x11::X11Font textFont_;
  bool textFontTried_ = false;
};
