#pragma once

#include "framework/editor/IEditorClient.h"
#include "framework/editor/IEditorFrames.h"
#include "framework/editor/IEditorRaster.h"

// An editor without a window: for tests, the snapshot tool and a module whose
// host opens no window. Presenting only counts; the window services answer as
// a closed window does. A requested value-entry box is remembered, not shown.
class IEditorHeadless : public IEditorRaster, private IFrameWindow {
 public:
  IEditorHeadless(IProcessorBase* plug, int width, int height, int frameRate);

  // The mouse as a window delivers it, with a window's frames: a release
  // whose press no frame has seen comes after a frame.
  void PressButton(int x, int y, const IMouseKeys& keys);
  void ReleaseButton(int x, int y, const IMouseKeys& keys);
  void DoubleClick(int x, int y, const IMouseKeys& keys);
  // One tick of a window's timer.
  void TimerTick();

  bool PresentRect(const IRectangle& rect) override;
  // No font back end: draws nothing and reports failure.
  bool DrawTextInRect(const ITextStyle& style, const char* text, const IRectangle& rect) override;
  void OpenValueEntry(IControl* control, IParameter* parameter) override;
  void HostDirectory(GrowBuf* out) override;
  void ModuleDirectory(GrowBuf* out) override;
  void PromptFileName(GrowBuf* out, int action, const char* directory) override;
  bool PromptColour(IPixelColor* colour, const char* prompt) override;
  bool OpenWebLink(const char* link, const char* caption, const char* confirmText,
                   const char* errorText) override;
  void* OpenEditorWindow(void* parent) override;
  void CloseEditorWindow() override;
  void* WindowHandle() override;

  // How often PresentRect ran, and with what rectangle last.
  int PresentCount() const { return presentCount_; }
  const IRectangle& LastPresented() const { return lastPresented_; }
  // The last value-entry request, and how many there were.
  IControl* ValueEntryControl() const { return valueEntryControl_; }
  IParameter* ValueEntryParameter() const { return valueEntryParameter_; }
  int ValueEntryCount() const { return valueEntryCount_; }

 private:
  void PaintFrame(const IRectangle& rect) override;
  // No box is shown: the request is only remembered.
  bool ShowEntryBox(const EntryPlacement&) override { return false; }
  void SetEntryBoxText(const char*) override {}
  std::string EntryBoxText() override { return {}; }
  void RemoveEntryBox() override {}

  IEditorClient client_;
  IEditorFrames frames_;
  int presentCount_ = 0;
  IRectangle lastPresented_;
  IControl* valueEntryControl_ = nullptr;
  IParameter* valueEntryParameter_ = nullptr;
  int valueEntryCount_ = 0;
};
