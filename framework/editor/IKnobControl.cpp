/*
 * Knobs whose value moves with mouse drags, scaled by the knob's extent and a gearing. The strip
 * variant draws the strip frame that matches the value.
 */
#include "framework/editor/IKnobControl.h"

#include <cmath>

#include "framework/editor/IEditorBase.h"

IKnobControl::IKnobControl(IProcessorBase* plug, IRectangle rect, int paramIdx, int direction,
                           double gearing)
    : IControl(plug, rect, paramIdx, kBlendPlain), direction_(direction), gearing_(gearing) {}

void IKnobControl::HandleMouseDrag(int, int, int dX, int dY, IMouseKeys keys) {
  // Ctrl or shift divides the gearing by ten, so the same drag moves the value ten times as far.
  const double gearing = keys.ctrl || keys.shift ? gearing_ * 0.1 : gearing_;
  // The vertical divisor is top - bottom, a negative height, so an upward drag (negative dY)
  // raises the value. With height 100 and gearing 4, dY -50 gives -50 / -100 / 4 = 0.125.
  const double change = direction_ == DragVertical
                            ? dY / static_cast<double>(rect_.top - rect_.bottom) / gearing
                            : dX / static_cast<double>(rect_.right - rect_.left) / gearing;
  // A knob without extent or gearing has no drag scale: leave its value alone.
  if (!std::isfinite(change)) return;
  value_ += change;
  MarkDirty(true);
}

IKnobStripControl::IKnobStripControl(IProcessorBase* plug, int x, int y, int paramIdx,
                                     IBitmapRef bitmap, int direction, double gearing)
    : IKnobControl(plug, bitmap.FrameAt(x, y), paramIdx, direction, gearing), bitmap_(bitmap) {}

bool IKnobStripControl::Draw(IEditorBase* editor) {
  return editor->DrawBitmapFrame(bitmap_, rect_, FrameForValue(value_, bitmap_.frames), blend_);
}
