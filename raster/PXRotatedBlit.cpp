/*
 * Draws a rotated, scaled source rectangle into a destination bitmap. PXRotatedBlit builds an
 * affine walk in 16.16 fixed point from the angle and the scale per destination pixel: a start
 * position plus steps per column and per row. The walk is centred on the source rectangle, shifted
 * by the centre offsets. Clipping to the destination advances the start by the cut columns and
 * rows. DrawRotated is instantiated per combine step, source-alpha flag and sampling kind, and
 * skips samples outside the bounds.
 */
#include "raster/PXRotatedBlit.h"

#include <algorithm>
#include <cmath>

#include "raster/internal/PXBilinear.h"
#include "raster/internal/PXCombine.h"
#include "raster/internal/PXDestBlock.h"
#include "raster/internal/PXFixed.h"
#include "raster/internal/PXRows.h"

namespace {

struct RotateWalk {
  PXRows to;
  PXRows from;
  PXSampleBounds bounds;
  int destX;
  int destY;
  int width;
  int height;
  int64_t s0, t0, dsdx, dtdx, dsdy, dtdy;  // 16.16
};

template <PXStep kStep, bool kSourceAlpha, bool kBilinear>
void DrawRotated(const RotateWalk& r, int w) {
  for (int j = 0; j < r.height; ++j) {
    // Each row start is computed from j rather than accumulated, so rounding error does not build
    // up down the rows.
    int64_t s = r.s0 + j * r.dsdy;
    int64_t t = r.t0 + j * r.dtdy;
    uint32_t* d = r.to.At(r.destX, r.destY + j);
    for (int i = 0; i < r.width; ++i, s += r.dsdx, t += r.dtdx) {
      const int64_t column = PXFixedToInt(s);
      const int64_t row = PXFixedToInt(t);
      uint32_t p = 0;
      if constexpr (kBilinear) {
        if (!PXSampleBilinear(r.from, r.bounds, column, row, PXFixedFraction(s), PXFixedFraction(t),
                              &p)) {
          // A sample outside the bounds leaves that destination pixel untouched.
          continue;
        }
      } else {
        if (!r.bounds.Contains(column, row)) continue;
        p = *r.from.At(static_cast<int>(column), static_cast<int>(row));
      }
      PXCombineWord<kStep, kSourceAlpha>(d + i, p, w);
    }
  }
}

// Integer bound for comparisons with whole pixel indices: index >= v and
// index < v both hold exactly for index against ceil(v).
int CeilBound(double v) {
  // Example: v = 2.3 gives 3, and an integer index satisfies index >= 2.3 exactly when index >= 3.
  return PXTruncToInt(std::ceil(v));
}

}  // namespace

void PXRotatedBlit(PXBitmap* dest, PXBitmap* src, int destX, int destY, int destWidth,
                   int destHeight, float srcX, float srcY, float srcWidth, float srcHeight,
                   float angleRadians, bool clipToSource, float alpha, uint32_t mode,
                   float centreOffsetX, float centreOffsetY) {
  if (!dest || !src || destWidth == 0 || destHeight == 0) return;
  RotateWalk r;
  r.to = PXRowsOf(*dest);
  r.from = PXRowsOf(*src);
  if (!r.to.first || !r.from.first) return;

  double sx = static_cast<double>(srcX), sy = static_cast<double>(srcY),
         sw = static_cast<double>(srcWidth), sh = static_cast<double>(srcHeight);
  // Sampling covers the whole source unless clipToSource limits it to the requested rectangle.
  r.bounds = PXSampleBounds{0, 0, r.from.width, r.from.height};
  if (clipToSource) {
    // Example: srcX = -1.5 gives ceil -1, which is raised to 0.
    r.bounds.left = std::max(CeilBound(sx), 0);
    r.bounds.top = std::max(CeilBound(sy), 0);
    r.bounds.right = std::min(r.from.width, CeilBound(sx + sw));
    r.bounds.bottom = std::min(r.from.height, CeilBound(sy + sh));
  }
  const auto cosine = static_cast<double>(std::cos(angleRadians));
  const auto sine = static_cast<double>(std::sin(angleRadians));

  PXDestBlock block{destX, destY, destWidth, destHeight};
  PXMirrorNegativeSizes(&block, &sx, &sy, &sw, &sh);
  const double scaleX = sw / static_cast<double>(block.width);
  const double scaleY = sh / static_cast<double>(block.height);
  // Source offsets per destination step form a rotation scaled by source units per destination
  // pixel. At angle 0, dsdx = scaleX, dtdy = scaleY and the cross terms are 0.
  const double dsdx = scaleX * cosine;
  const double dtdx = -scaleY * sine;
  const double dsdy = scaleX * sine;
  const double dtdy = scaleY * cosine;
  const double width = static_cast<double>(block.width);
  const double height = static_cast<double>(block.height);
  // The start is placed so that the destination centre maps to the source centre plus the offset.
  // At angle 0, width * dsdx equals sw and dsdy is 0, so s0 = sx + centreOffsetX.
  double s0 = sx - ((height * dsdy + width * dsdx - sw) / 2 - static_cast<double>(centreOffsetX));
  double t0 = sy - ((width * dtdx + height * dtdy - sh) / 2 - static_cast<double>(centreOffsetY));

  PXClipCut cut{};
  if (!PXClipToDest(&block, r.to, &cut)) return;
  // Each clipped column moves the walk by one x step, which under rotation changes both s and t.
  if (cut.columns > 0) {
    s0 += static_cast<double>(cut.columns) * dsdx;
    t0 += static_cast<double>(cut.columns) * dtdx;
  }
  if (cut.rows > 0) {
    s0 += static_cast<double>(cut.rows) * dsdy;
    t0 += static_cast<double>(cut.rows) * dtdy;
  }

  const int w = PXWeightFromAlpha(alpha);
  if (w == 0) return;
  // A copy with a negative weight draws nothing; other steps accept negative weights.
  if ((mode & PX_COMBINE_MASK) == PX_COMBINE_COPY && w < 1) return;

  r.destX = static_cast<int>(block.x);
  r.destY = static_cast<int>(block.y);
  r.width = static_cast<int>(block.width);
  r.height = static_cast<int>(block.height);
  r.s0 = PXToFixed(s0);
  r.t0 = PXToFixed(t0);
  r.dsdx = PXToFixed(dsdx);
  r.dtdx = PXToFixed(dtdx);
  r.dsdy = PXToFixed(dsdy);
  r.dtdy = PXToFixed(dtdy);
  const bool bilinear = PXIsBilinear(mode);
  PXDispatchCombine(mode, [&]<PXStep kStep, bool kSourceAlpha>() {
    // Sampling is chosen once here, so the per-pixel branch in DrawRotated is resolved at compile
    // time.
    if (bilinear) {
      DrawRotated<kStep, kSourceAlpha, true>(r, w);
    } else {
      DrawRotated<kStep, kSourceAlpha, false>(r, w);
    }
  });
}
