#pragma once

#include "framework/editor/IEditorRaster.h"

// An editor without a window: for tests, the snapshot tool and a module whose
// host opens no window. Presenting only counts; the window services answer as
// a closed window does. A requested value-entry box is remembered, not shown.
class IEditorHeadless : public IEditorRaster {
 public:
  using IEditorRaster::IEditorRaster;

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
  bool OffersWindow() const override { return false; }

  // How often PresentRect ran, and with what rectangle last.
  int PresentCount() const { return presentCount_; }
  const IRectangle& LastPresented() const { return lastPresented_; }
  // The last value-entry request, and how many there were.
  IControl* ValueEntryControl() const { return valueEntryControl_; }
  IParameter* ValueEntryParameter() const { return valueEntryParameter_; }
  int ValueEntryCount() const { return valueEntryCount_; }

 private:
  int presentCount_ = 0;
  IRectangle lastPresented_;
  IControl* valueEntryControl_ = nullptr;
  IParameter* valueEntryParameter_ = nullptr;
  int valueEntryCount_ = 0;
};
