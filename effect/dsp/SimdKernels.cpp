/*
 * Picks a path's kernel table; SSE2 serves any value not named.
 */
#include "effect/dsp/SimdKernels.h"

const SimdKernels& KernelsFor(SimdPath path) {
  switch (path) {
    case SimdPath::kAvx512:
      return kAvx512Kernels;
    case SimdPath::kAvx2:
      return kAvx2Kernels;
    case SimdPath::kSse2:
      break;
  }
  return kSse2Kernels;
}
