#pragma once

#include "framework/editor/IBitmapControl.h"

// A light that shows one step of a parameter: lit (its strip's last frame)
// while the parameter's normalised value, clamped to 0..1, selects step
// `step` of `steps` (trunc(value x (steps - 1))). It follows the parameter
// without being bound to it, so a press on it changes nothing and tells the
// host nothing.
class IIndicatorControl : public IBitmapControl {
 public:
  IIndicatorControl(IProcessorBase* plug, int x, int y, int shownParamIdx, int step, int steps,
                    IBitmapRef bitmap, int blendKind);

  bool FollowsParam(int paramIdx) const override { return paramIdx == shownParamIdx_; }
  // value is the shown parameter's normalised value.
  void AcceptPlugValue(double value) override;

 private:
  int shownParamIdx_;
  int step_;
  int steps_;
};
