#include "framework/editor/ISwitchControl.h"

namespace {
// Stepping may land a rounding error above 1 on the last frame; only a value
// clearly past it wraps.
constexpr double kWrapAbove = 1.001;
}  // namespace

void ISwitchControl::HandleMouseDown(int, int, IMouseKeys keys) {
  if (keys.right) {
    RequestValueEntry();
  } else {
    value_ += bitmap_.frames > 1 ? 1.0 / (bitmap_.frames - 1) : 1.0;
  }
  if (!(value_ <= kWrapAbove)) value_ = 0.0;
  MarkDirty(true);
}

void IContactControl::HandleMouseUp(int, int, IMouseKeys) {
  value_ = 0.0;
  MarkDirty(true);
}

IContactControlNoDblClick::IContactControlNoDblClick(IProcessorBase* plug, int x, int y,
                                                     int paramIdx, IBitmapRef bitmap, int blendKind)
    : IContactControl(plug, x, y, paramIdx, bitmap, blendKind) {
  doubleClickAsPress_ = true;
}
