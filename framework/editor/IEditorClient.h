#pragma once

#include "framework/editor/IWindowClient.h"

class IControl;
class IEditorRaster;

// An editor as its window sees it: the window's calls go straight to the
// editor core, and an entered value to the control that opened the box.
class IEditorClient : public IWindowClient {
 public:
  explicit IEditorClient(IEditorRaster& editor) : editor_(editor) {}

  // The control whose box is open; its value is the next one accepted.
  void SetEntryControl(IControl* control) { entryControl_ = control; }

  void DispatchMouseDown(int x, int y, const IMouseKeys& keys) override;
  void DispatchMouseUp(int x, int y, const IMouseKeys& keys) override;
  void DispatchMouseDrag(int x, int y, const IMouseKeys& keys) override;
  bool DispatchDoubleClick(int x, int y, const IMouseKeys& keys) override;
  void DispatchWheel(int x, int y, const IMouseKeys& keys, int notches) override;
  bool DispatchMouseOver(int x, int y, const IMouseKeys& keys) override;
  void DispatchMouseLeave() override;
  void DispatchKey(int x, int y, int key) override;
  void MarkAllControlsDirty() override;
  bool CollectDirty(IRectangle& rect) override;
  bool RedrawRect(const IRectangle& rect) override;
  const uint32_t* SurfacePixels() override;
  int SurfaceRowSpan() override;
  void AcceptEntryValue(double normalized) override;

 private:
  IEditorRaster& editor_;
  IControl* entryControl_ = nullptr;
};
