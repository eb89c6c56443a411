/*
 * Default control behaviour. Value changes from the user, the plug-in and the entry box all pass
 * through MarkDirty, which clamps to clampLow_..clampHigh_, flags a redraw and a pending
 * notification, and forwards the value to the bound parameter only for user-side changes.
 * redrawAgain_ keeps a control dirty for one more pass after MarkDrawn.
 */
#include "framework/editor/IControl.h"

#include <cmath>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/IEditorBase.h"

IControl::IControl(IProcessorBase* plug, IRectangle rect, int paramIdx, int blendKind)
    : plug_(plug), rect_(rect), targetRect_(rect), paramIdx_(paramIdx) {
  blend_.kind = blendKind;
}

void IControl::HandleMouseDown(int, int, IMouseKeys keys) {
  if (keys.right) RequestValueEntry();
}

void IControl::HandleMouseUp(int, int, IMouseKeys) {}

void IControl::HandleMouseDrag(int, int, int, int, IMouseKeys) {}

void IControl::HandleDoubleClick(int, int, IMouseKeys) {
  // defaultValue_ stays negative until the first plug-in value arrives, so an earlier double click
  // does nothing.
  if (defaultValue_ < 0.0) return;
  value_ = defaultValue_;
  MarkDirty(true);
}

void IControl::HandleWheel(int, int, IMouseKeys keys, int notches) {
  // Three notches add 0.03, or 0.003 with a modifier. MarkDirty then clamps, so steps past 1 stop
  // at 1.
  const double step = keys.ctrl || keys.shift ? 0.001 : 0.01;
  value_ += notches * step;
  MarkDirty(true);
}

void IControl::HandleKey(int, int, int) {}

void IControl::HandleMouseOver(int, int, IMouseKeys) {}

void IControl::HandleMouseOut() {}

void IControl::AcceptPlugValue(double value) {
  if (!std::isfinite(value)) return;
  if (defaultValue_ < 0.0) {
    // The first finite value becomes the default and is always applied, even when it equals the
    // current one. Later equal values return without a redraw.
    defaultValue_ = value;
  } else if (value == value_) {
    return;
  }
  value_ = value;
  MarkDirty(false);
  // Set after MarkDirty so that the next MarkDrawn leaves the control dirty for one further
  // redraw.
  redrawAgain_ = true;
}

void IControl::SetHidden(bool hidden) {
  hidden_ = hidden;
  redrawAgain_ = true;
  MarkDirty(false);
}

void IControl::SetGreyed(bool greyed) {
  greyed_ = greyed;
  blend_.weight = greyed ? 0.25f : 1.0f;
  MarkDirty(false);
}

bool IControl::HitTest(int x, int y) {
  if (targetRect_.IsEmpty()) return false;
  return targetRect_.left <= x && x < targetRect_.right && targetRect_.top <= y &&
         y < targetRect_.bottom;
}

void IControl::MarkDirty(bool informPlug) {
  if (value_ < clampLow_) {
    value_ = clampLow_;
  } else if (value_ > clampHigh_) {
    value_ = clampHigh_;
  }
  dirty_ = true;
  SetNotifyPending();
  // Sends the value after clamping, and only when the control is bound and has a plug-in.
  if (informPlug && plug_ && paramIdx_ >= 0) plug_->SetParameterFromGUI(paramIdx_, value_);
}

void IControl::MarkDrawn() {
  // A control flagged to redraw again stays dirty for exactly one more pass, then is clean.
  dirty_ = redrawAgain_;
  redrawAgain_ = false;
}

bool IControl::NeedsRedraw() {
  return dirty_;
}

void IControl::AcceptUserValue(double value) {
  if (!std::isfinite(value) || value == value_) return;
  value_ = value;
  MarkDirty(true);
  redrawAgain_ = true;
}

void IControl::RequestValueEntry() {
  // The box needs a bound parameter and a plug-in to look it up in.
  if (paramIdx_ < 0 || promptDisabled_ || !plug_) return;
  if (editor_) editor_->OpenValueEntry(this, plug_->Parameter(paramIdx_));
  redrawAgain_ = true;
}

int IControl::FrameForValue(double value, int frames) {
  if (!(value >= 0.0)) return 1;  // also NaN
  // Rounds to the nearest frame. With 10 frames, 0.5 gives position 5.0 and frame 6, 1.0 gives 9.5
  // and frame 10, and 2.0 reaches 18.5 and is held at 10.
  const double position = (frames - 1) * value + 0.5;
  if (position >= frames) return frames;
  return static_cast<int>(position) + 1;
}
