#pragma once

#include "framework/editor/IBitmapControl.h"

enum IDragDirection : int {
  DragVertical = 0,
  DragHorizontal = 1,  // any value but DragVertical
};

// The value follows mouse drags: the whole range over gearing times the
// knob's height (or width), ten times faster with ctrl or shift.
class IKnobControl : public IControl {
 public:
  IKnobControl(IProcessorBase* plug, IRectangle rect, int paramIdx, int direction, double gearing);

  void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys keys) override;

 private:
  int direction_;
  double gearing_;
};

// A knob drawn as the frame of a strip that matches its value.
class IKnobStripControl : public IKnobControl {
 public:
  IKnobStripControl(IProcessorBase* plug, int x, int y, int paramIdx, IBitmapRef bitmap,
                    int direction, double gearing);

  bool Draw(IEditorBase* editor) override;

  const IBitmapRef& Bitmap() const { return bitmap_; }

 private:
  IBitmapRef bitmap_;
};
