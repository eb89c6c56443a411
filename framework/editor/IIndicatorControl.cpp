/*
 * Lights a strip's last frame while its shown parameter selects step_, and its first frame
 * otherwise. It reads the parameter without being bound to it.
 */
#include "framework/editor/IIndicatorControl.h"

#include <cmath>

// Passes -1 as the bound parameter. steps below 2 become 2, so steps_ - 1 is at least 1.
IIndicatorControl::IIndicatorControl(IProcessorBase* plug, int x, int y, int shownParamIdx,
                                     int step, int steps, IBitmapRef bitmap, int blendKind)
    : IBitmapControl(plug, x, y, -1, bitmap, blendKind),
      shownParamIdx_(shownParamIdx),
      step_(step),
      steps_(steps > 1 ? steps : 2) {}

void IIndicatorControl::AcceptPlugValue(double value) {
  if (!std::isfinite(value)) return;
  const double clamped = value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
  // With steps_ 5 and value 0.6, 0.6 x 4 = 2.4 truncates to 2, so only the light whose step_ is 2
  // shows lit.
  const int selected = static_cast<int>(clamped * (steps_ - 1));
  IBitmapControl::AcceptPlugValue(selected == step_ ? 1.0 : 0.0);
}
