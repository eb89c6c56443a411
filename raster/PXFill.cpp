/*
 * Fills or masks rectangles of a bitmap and reads or writes single pixels. ClipArea trims the
 * requested rectangle to the bitmap's rows, and ForEachPixel visits the surviving area.
 * PXFillBlock handles every colour write. For a copy with word averaging, it stores fixed blends
 * for weights 256, 128, 64 and 192. Otherwise it splits the colour into blue, green and red and
 * lets PXDispatchCombine pick the combine step.
 */
#include "raster/PXFill.h"

#include <algorithm>

#include "raster/PXMode.h"
#include "raster/internal/PXCombine.h"
#include "raster/internal/PXFillBlock.h"

namespace {

// Visits the area row by row, treating each row's pixels as contiguous words from At(x, y + j).
template <class PixelFn>
void ForEachPixel(const PXFillArea& a, PixelFn&& fn) {
  for (int j = 0; j < a.height; ++j) {
    uint32_t* p = a.rows->At(a.x, a.y + j);
    for (int i = 0; i < a.width; ++i) fn(p + i);
  }
}

// Clips (x, y, width, height) to the rows; false when nothing is left.
bool ClipArea(const PXRows& rows, int x, int y, int width, int height, PXFillArea* area) {
  if (!rows.first) return false;
  // The arithmetic is done in 64 bits so that x + width and the edge differences cannot overflow
  // int. For example, x = -5 with width 20 becomes left 0 with w 15.
  int64_t left = x, top = y, w = width, h = height;
  if (left < 0) w += left, left = 0;
  if (top < 0) h += top, top = 0;
  // Limited to the right and bottom edges. At x = 90, width 20, on a 100-wide bitmap this keeps w
  // = 10.
  w = std::min<int64_t>(w, rows.width - left);
  h = std::min<int64_t>(h, rows.height - top);
  if (w <= 0 || h <= 0) return false;
  *area = PXFillArea{&rows, static_cast<int>(left), static_cast<int>(top), static_cast<int>(w),
                     static_cast<int>(h)};
  return true;
}

}  // namespace

void PXFillBlock(const PXFillArea& area, uint32_t colour, int sourceAlpha, int w, uint32_t mode,
                 bool wordAverages) {
  const uint32_t step = mode & PX_COMBINE_MASK;
  // A copy with a weight of zero or less leaves the area unchanged.
  if (step == PX_COMBINE_COPY && w <= 0) return;
  if (step == PX_COMBINE_COPY && wordAverages) {
    const uint32_t c = colour;
    // Each case is a fixed blend. 256 stores the colour, and 128 takes half colour plus half
    // destination. 64 is three quarters destination plus a quarter colour, and 192 is three
    // quarters colour plus a quarter destination. Other weights fall through to the general
    // combine.
    switch (w) {
      case 256:
        ForEachPixel(area, [c](uint32_t* p) { *p = c; });
        return;
      case 128:
        ForEachPixel(area, [c](uint32_t* p) { *p = PXHalf(c) + PXHalf(*p); });
        return;
      case 64:
        ForEachPixel(area, [c](uint32_t* p) { *p = PXHalf(*p) + PXQuarter(*p) + PXQuarter(c); });
        return;
      case 192:
        ForEachPixel(area, [c](uint32_t* p) { *p = PXHalf(c) + PXQuarter(c) + PXQuarter(*p); });
        return;
      default:
        break;
    }
  }
  // Non-copy steps still run with negative weights; only zero is skipped.
  if (w == 0) return;
  // The colour word holds blue in the low byte, then green, then red.
  const int b = static_cast<int>(colour & 0xFF);
  const int g = static_cast<int>((colour >> 8) & 0xFF);
  const int r = static_cast<int>((colour >> 16) & 0xFF);
  PXDispatchCombine(step, [&]<PXStep kStep, bool>() {
    ForEachPixel(area, [&](uint32_t* p) {
      PXCombinePixel<kStep, false>(reinterpret_cast<uint8_t*>(p), b, g, r, sourceAlpha, w);
    });
  });
}

void PXFillRect(PXBitmap* dest, int x, int y, int width, int height, uint32_t colour, float alpha,
                uint32_t mode) {
  if (!dest) return;
  // 0.003921569 is 1/255, so the colour's top byte scales alpha. A top byte of 128 with alpha 1.0
  // gives about 0.502, which becomes weight 128.
  if (mode & PX_SOURCE_ALPHA) alpha *= static_cast<float>(colour >> 24) * 0.003921569f;
  const PXRows rows = PXRowsOf(*dest);
  PXFillArea area;
  if (alpha == 0.0f || !ClipArea(rows, x, y, width, height, &area)) return;
  const int w = PXWeightFromAlpha(alpha);
  PXFillBlock(area, colour, w, w, mode & PX_COMBINE_MASK);
}

void PXMaskRect(PXBitmap* dest, int x, int y, int width, int height, uint32_t keepMask,
                uint32_t setBits) {
  if (!dest) return;
  const PXRows rows = PXRowsOf(*dest);
  PXFillArea area;
  if (!ClipArea(rows, x, y, width, height, &area)) return;
  // Bits in keepMask survive from the old pixel, and setBits are then forced on.
  ForEachPixel(area, [=](uint32_t* p) { *p = setBits | (*p & keepMask); });
}

void PXPutPixel(PXBitmap* dest, int x, int y, uint32_t colour, float alpha, uint32_t mode) {
  if (!dest) return;
  const PXRows rows = PXRowsOf(*dest);
  // Coordinates outside the bitmap, or a bitmap with no rows, write nothing.
  if (!rows.first || x < 0 || y < 0 || x >= rows.width || y >= rows.height) return;
  const PXFillArea area{&rows, x, y, 1, 1};
  PXFillBlock(area, colour, static_cast<int>(colour >> 24), PXWeightFromAlpha(alpha),
              mode & PX_COMBINE_MASK);
}

uint32_t PXGetPixel(PXBitmap* src, int x, int y) {
  if (!src) return 0;
  const PXRows rows = PXRowsOf(*src);
  // Returns 0 for a missing bitmap or a position outside it, as well as for a stored zero pixel.
  if (!rows.first || x < 0 || y < 0 || x >= rows.width || y >= rows.height) return 0;
  return *rows.At(x, y);
}
