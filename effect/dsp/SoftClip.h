#pragma once

#include "effect/dsp/DriveConstants.h"

// The clipping curve of the three drive branches, its constants in
// DriveConstants.h: 5v - 12.5 v|v| below 0.2 in magnitude, +-0.5 beyond. Odd,
// continuous, never above 0.5 in magnitude. A NaN gives -0.5, so a branch
// cannot hand one on.
inline double SoftClip(double v) {
  // Tiny inputs skip the division (kSoftClipFactorIsOne): it is what silence
  // feeds the branches (the 1e-20 offsets), and the division would otherwise
  // make silence the slowest input.
  const double a = v < 0.0 ? -v : v;
  if (a < kSoftClipFactorIsOne) return v * kSoftClipRail * kSoftClipScale;
  if (a < kSoftClipKnee) return (1.0 - a / kSoftClipBend) * v * kSoftClipRail * kSoftClipScale;
  return v >= 0.0 ? kSoftClipRail : -kSoftClipRail;
}
