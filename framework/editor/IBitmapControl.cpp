/*
 * Draws one frame of a bitmap strip chosen from the control's value. The control's rectangle is
 * the strip's first frame placed at (x, y).
 */
#include "framework/editor/IBitmapControl.h"

#include "framework/editor/IEditorBase.h"

IBitmapControl::IBitmapControl(IProcessorBase* plug, int x, int y, int paramIdx, IBitmapRef bitmap,
                               int blendKind)
    : IControl(plug, bitmap.FrameAt(x, y), paramIdx, blendKind), bitmap_(bitmap) {}

bool IBitmapControl::Draw(IEditorBase* editor) {
  // A strip of one frame, or none, always draws frame 1.
  const int frame = bitmap_.frames < 2 ? 1 : FrameForValue(value_, bitmap_.frames);
  return editor->DrawBitmapFrame(bitmap_, rect_, frame, blend_);
}
