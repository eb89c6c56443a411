/*
 * Draws lines, circles and arcs into a PXBitmap one pixel at a time through a Pen. The Pen turns
 * alpha into a weight and hands each pixel to PXFillBlock with the colour's top byte and the
 * combine mode. A line is clipped to the bitmap first, then drawn as a block when straight, step
 * by step on a 45-degree diagonal, or from both ends with a 16.16 slope otherwise. Circles and
 * arcs test each pixel of a bounding square against the ring's radius and, for arcs, against an
 * angle range.
 */
#include "raster/PXDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "raster/PXMode.h"
#include "raster/internal/PXFillBlock.h"
#include "raster/internal/PXFixed.h"
#include "raster/internal/PXRows.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Pen {
  PXRows rows;
  uint32_t colour;
  int w;
  uint32_t mode;

  // Combines one pixel at weight w; outside the bitmap nothing happens.
  void Plot(int64_t x, int64_t y, int weight) const {
    // The bounds test lets callers plot past the edges, as antialiased neighbours and ring squares
    // do. A zero weight skips the fill.
    if (x < 0 || y < 0 || x >= rows.width || y >= rows.height || weight == 0) return;
    const PXFillArea area{&rows, static_cast<int>(x), static_cast<int>(y), 1, 1};
    PXFillBlock(area, colour, static_cast<int>(colour >> 24), weight, mode);
  }
};

// Cohen–Sutherland outcode: bit 1 is left, 2 right, 4 above and 8 below the bitmap.
int OutCode(double x, double y, int width, int height) {
  int code = 0;
  if (x < 0) code |= 1;
  if (x >= width) code |= 2;
  if (y < 0) code |= 4;
  if (y >= height) code |= 8;
  return code;
}

// Cuts the segment to the bitmap; false when nothing of it lies inside.
bool ClipSegment(int width, int height, int64_t* x1, int64_t* y1, int64_t* x2, int64_t* y2) {
  double ax = static_cast<double>(*x1), ay = static_cast<double>(*y1);
  double bx = static_cast<double>(*x2), by = static_cast<double>(*y2);
  int codeA = OutCode(ax, ay, width, height);
  int codeB = OutCode(bx, by, width, height);
  // Each pass moves one end onto an edge; four edges bound the passes.
  for (int pass = 0; pass < 8 && (codeA | codeB) != 0; ++pass) {
    // Both ends lie beyond the same edge, so nothing of the segment is visible.
    if (codeA & codeB) return false;
    // An end that is outside is moved, end A before end B.
    const int code = codeA ? codeA : codeB;
    double x = 0, y = 0;
    // The division is defined here: an end that is left or right of the bitmap while the other end
    // is not has bx != ax, and the same holds for y in the branches below.
    if (code & 1) {
      x = 0;
      y = ay + (by - ay) * (x - ax) / (bx - ax);
    } else if (code & 2) {
      // Right and bottom ends go to width - 1 and height - 1, the last pixel inside, because the
      // outcode counts x == width as outside.
      x = width - 1;
      y = ay + (by - ay) * (x - ax) / (bx - ax);
    } else if (code & 4) {
      y = 0;
      x = ax + (bx - ax) * (y - ay) / (by - ay);
    } else {
      y = height - 1;
      x = ax + (bx - ax) * (y - ay) / (by - ay);
    }
    // Truncation keeps the points integral. For example, (-2,0) to (8,5) meets x = 0 at y = 1.
    x = std::trunc(x);
    y = std::trunc(y);
    if (code == codeA) {
      ax = x, ay = y, codeA = OutCode(ax, ay, width, height);
    } else {
      bx = x, by = y, codeB = OutCode(bx, by, width, height);
    }
  }
  // An end still outside after eight passes draws nothing.
  if (codeA | codeB) return false;
  *x1 = static_cast<int64_t>(ax), *y1 = static_cast<int64_t>(ay);
  *x2 = static_cast<int64_t>(bx), *y2 = static_cast<int64_t>(by);
  return true;
}

// Walks from one end toward the middle: `count` pixels along the major axis,
// the minor coordinate following the 16.16 slope.
void DrawHalf(const Pen& pen, bool xMajor, int64_t major, int64_t minor, int majorDir, int minorDir,
              int64_t slope, int64_t count, bool antialias) {
  auto plot = [&](int64_t a, int64_t b, int weight) {
    if (xMajor) {
      pen.Plot(a, b, weight);
    } else {
      pen.Plot(b, a, weight);
    }
  };
  int64_t error = 0;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t a = major + k * majorDir;
    if (antialias) {
      // Antialiased: the exact minor offset k * slope is split, its fraction weighting the next
      // pixel and the rest this one. With slope 0x8000 at k = 3, whole is 1 and fraction is
      // 0x8000, giving two pixels at half weight each.
      const int64_t position = k * slope;
      const int64_t whole = position >> 16;
      const int64_t fraction = position & 0xFFFF;
      const int64_t near = minor + whole * minorDir;
      plot(a, near, static_cast<int>(pen.w * (65536 - fraction) / 65536));
      plot(a, near + minorDir, static_cast<int>(pen.w * fraction / 65536));
    } else {
      plot(a, minor, pen.w);
      // Aliased: the minor coordinate steps once the running error reaches half a pixel (0x8000),
      // and the error then drops by a whole pixel.
      if (error + slope >= 0x8000) {
        minor += minorDir;
        error = error + slope - 0x10000;
      } else {
        error += slope;
      }
    }
  }
}

// Coverage 0..1 of a pixel centred at distance `distance` from the centre by a
// one-pixel-wide ring of the radius.
double RingCoverage(double distance, double radius) {
  // Linear falloff: a pixel centre 0.3 from the radius gets 0.7, and one a pixel or more away gets
  // nothing.
  return std::max(0.0, 1.0 - std::fabs(distance - radius));
}

// Draws the ring inside its bounding square; `inArc` decides by angle.
template <class AngleTest>
void DrawRing(const Pen& pen, double cx, double cy, double r, bool antialias, AngleTest&& inArc) {
  // A negative, NaN or huge radius, or a non-finite centre, draws nothing.
  if (!(r >= 0.0) || !std::isfinite(cx) || !std::isfinite(cy) || r > 1.0e6) return;
  // The small radii the editor uses are stamped from a square of 2r + 1 pixels.
  const bool small = r == 2.0 || r == 2.5 || r == 3.0 || r == 3.5 || r == 4.0;
  // The square reaches as far as the antialiased fringe, one pixel beyond the
  // radius on every side.
  double originX = std::floor(cx - r - 1), originY = std::floor(cy - r - 1);
  double endX = std::ceil(cx + r + 1), endY = std::ceil(cy + r + 1);
  double centreX = cx, centreY = cy;
  // Small radii snap the square to whole pixels and put the centre at its origin plus r. A
  // radius-2 ring therefore always covers 5x5 pixels with the same pattern, whatever the
  // fractional centre.
  if (small) {
    originX = std::trunc(cx - r);
    originY = std::trunc(cy - r);
    endX = originX + std::trunc(2 * r) + 1;
    endY = originY + std::trunc(2 * r) + 1;
    centreX = originX + r;
    centreY = originY + r;
  }
  // Starting no lower than -1 and ending at the bitmap size bounds the loops; Plot drops the row
  // and column at -1.
  const int64_t x0 = PXTruncToInt64(std::max(originX, -1.0));
  const int64_t y0 = PXTruncToInt64(std::max(originY, -1.0));
  const int64_t x1 = std::min<int64_t>(PXTruncToInt64(endX), pen.rows.width);
  const int64_t y1 = std::min<int64_t>(PXTruncToInt64(endY), pen.rows.height);
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) {
      const double ox = static_cast<double>(x) - centreX;
      const double oy = static_cast<double>(y) - centreY;
      const double distance = std::sqrt(ox * ox + oy * oy);
      // The angle is atan2 of the pixel's offset from the centre, in -pi..pi.
      if (!inArc(std::atan2(oy, ox))) continue;
      // Small rings always use coverage. Otherwise an aliased ring takes pixels within half a
      // pixel of the radius at full weight.
      if (antialias || small) {
        // Coverage is rounded to 0..255 and scales the weight. For example, 0.5 gives 128, and a
        // weight of 256 becomes 128.
        const int coverage = static_cast<int>(RingCoverage(distance, r) * 255.0 + 0.5);
        pen.Plot(x, y, pen.w * coverage / 255);
      } else if (std::fabs(distance - r) < 0.5) {
        pen.Plot(x, y, pen.w);
      }
    }
  }
}

// Only the combine bits of mode are kept. There is no pen when the bitmap has no rows or the
// weight is zero.
bool MakePen(PXBitmap* dest, uint32_t colour, float alpha, uint32_t mode, Pen* pen) {
  if (!dest) return false;
  pen->rows = PXRowsOf(*dest);
  pen->colour = colour;
  pen->w = PXWeightFromAlpha(alpha);
  pen->mode = mode & PX_COMBINE_MASK;
  return pen->rows.first != nullptr && pen->w != 0;
}

}  // namespace

void PXLine(PXBitmap* dest, int x1, int y1, int x2, int y2, uint32_t colour, float alpha,
            uint32_t mode, bool antialias) {
  Pen pen;
  if (!MakePen(dest, colour, alpha, mode, &pen)) return;
  int64_t ax = x1, ay = y1, bx = x2, by = y2;
  if (!ClipSegment(pen.rows.width, pen.rows.height, &ax, &ay, &bx, &by)) return;
  const int64_t dx = bx - ax, dy = by - ay;
  // A horizontal or vertical segment, a single point included, becomes one block from its smaller
  // corner, abs + 1 pixels along each axis.
  if (dx == 0 || dy == 0) {
    const PXFillArea area{&pen.rows, static_cast<int>(std::min(ax, bx)),
                          static_cast<int>(std::min(ay, by)), static_cast<int>(std::abs(dx) + 1),
                          static_cast<int>(std::abs(dy) + 1)};
    // Straight segments store the colour or word averages only at exactly
    // these weights; any other runs the combine step.
    const bool exact = alpha == 1.0f || alpha == 0.5f || alpha == 0.25f || alpha == 0.75f;
    PXFillBlock(area, colour, static_cast<int>(colour >> 24), pen.w, pen.mode, exact);
    return;
  }
  const int stepX = dx > 0 ? 1 : -1, stepY = dy > 0 ? 1 : -1;
  // A 45-degree diagonal steps both axes together. Antialiased, it puts three quarters of the
  // weight on the pixel and a quarter on each horizontal neighbour.
  if (std::abs(dx) == std::abs(dy)) {
    for (int64_t k = 0; k <= std::abs(dx); ++k) {
      const int64_t x = ax + k * stepX, y = ay + k * stepY;
      if (antialias) {
        pen.Plot(x, y, pen.w * 3 / 4);
        pen.Plot(x - 1, y, pen.w / 4);
        pen.Plot(x + 1, y, pen.w / 4);
      } else {
        pen.Plot(x, y, pen.w);
      }
    }
    return;
  }
  const bool xMajor = std::abs(dx) > std::abs(dy);
  const int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
  const int64_t minor = xMajor ? std::abs(dy) : std::abs(dx);
  // Minor over major in 16.16, below 1.0 because major exceeds minor. A 10 by 3 segment gives
  // 19660.
  const int64_t slope =
      PXTruncToInt64(static_cast<double>(minor) / static_cast<double>(major) * 65536.0);
  const int64_t count = major + 1;
  const int majorDir = xMajor ? stepX : stepY, minorDir = xMajor ? stepY : stepX;
  // Both ends toward the middle keep the line symmetric; an odd middle pixel
  // comes last, from the first end.
  const int64_t fromEnd = count / 2;
  // The far end is walked first, backwards, for count / 2 pixels, and the near end takes the rest.
  // For example, count 11 gives 5 pixels from B and 6 from A.
  DrawHalf(pen, xMajor, xMajor ? bx : by, xMajor ? by : bx, -majorDir, -minorDir, slope, fromEnd,
           antialias);
  DrawHalf(pen, xMajor, xMajor ? ax : ay, xMajor ? ay : ax, majorDir, minorDir, slope,
           count - fromEnd, antialias);
}

void PXCircle(PXBitmap* dest, float centreX, float centreY, float radius, uint32_t colour,
              float alpha, uint32_t mode, bool antialias) {
  Pen pen;
  if (!MakePen(dest, colour, alpha, mode, &pen)) return;
  DrawRing(pen, static_cast<double>(centreX), static_cast<double>(centreY),
           static_cast<double>(radius), antialias, [](double) { return true; });
}

void PXArc(PXBitmap* dest, float centreX, float centreY, float radius, float startAngle,
           float endAngle, uint32_t colour, float alpha, uint32_t mode, bool antialias) {
  Pen pen;
  if (!MakePen(dest, colour, alpha, mode, &pen)) return;
  // The angles are put in order and the sweep is their distance. A sweep of 2pi or more draws the
  // whole ring.
  double start = static_cast<double>(std::min(startAngle, endAngle));
  const double sweep = std::fabs(static_cast<double>(endAngle) - static_cast<double>(startAngle));
  if (!std::isfinite(start) || !std::isfinite(sweep)) return;
  // fmod keeps start within (-2pi, 2pi); the test below wraps the offset itself.
  start = std::fmod(start, kTwoPi);
  DrawRing(pen, static_cast<double>(centreX), static_cast<double>(centreY),
           static_cast<double>(radius), antialias, [&](double angle) {
             if (sweep >= kTwoPi) return true;
             double from = std::fmod(angle - start, kTwoPi);
             // The offset from start is wrapped into 0..2pi, so angles on either side of the wrap
             // compare correctly.
             if (from < 0) from += kTwoPi;
             return from <= sweep;
           });
}
