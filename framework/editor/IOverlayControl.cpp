/*
 * A switch that draws its picture only while on, and moves its hit area between closedTarget_ and
 * its own rectangle.
 */
#include "framework/editor/IOverlayControl.h"

IOverlayControl::IOverlayControl(IProcessorBase* plug, int x, int y, int paramIdx,
                                 IBitmapRef bitmap, IRectangle closedTarget, int blendKind)
    : ISwitchControl(plug, x, y, paramIdx, bitmap, blendKind), closedTarget_(closedTarget) {}

bool IOverlayControl::Draw(IEditorBase* editor) {
  if (value_ < 0.5) {
    // Hidden, it draws nothing but still reports a successful draw.
    targetRect_ = closedTarget_;
    return true;
  }
  targetRect_ = rect_;
  return IBitmapControl::Draw(editor);
}
