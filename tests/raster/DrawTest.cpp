#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "raster/PXDraw.h"
#include "raster/PXMode.h"
#include "tests/raster/RasterReference.h"

namespace {

std::vector<std::pair<int, int>> Lit(TestBitmap& b) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < b.GetHeight(); ++y)
    for (int x = 0; x < b.GetWidth(); ++x)
      if (b.At(x, y)) out.emplace_back(x, y);
  return out;
}

// One pixel plotted at weight w, as every drawing operation plots: the
// colour's alpha stands in as the source alpha; plain copies at the four
// exact weights store the colour or word averages.
void Plot(TestBitmap& b, int64_t x, int64_t y, uint32_t colour, int w, uint32_t step) {
  if (x < 0 || y < 0 || x >= b.GetWidth() || y >= b.GetHeight() || w == 0) return;
  uint32_t& d = b.At(static_cast<int>(x), static_cast<int>(y));
  if (step == 0 && w < 0) return;
  if (step == 0 && w == 256) {
    d = colour;
  } else if (step == 0 && w == 128) {
    d = ref::Half(colour) + ref::Half(d);
  } else if (step == 0 && w == 64) {
    d = ref::Half(d) + ref::Quarter(d) + ref::Quarter(colour);
  } else if (step == 0 && w == 192) {
    d = ref::Half(colour) + ref::Quarter(colour) + ref::Quarter(d);
  } else {
    const int s[4] = {ref::Byte(colour, 0), ref::Byte(colour, 1), ref::Byte(colour, 2),
                      ref::Byte(colour, 3)};
    ref::Combine(d, s, w, step);
  }
}

// PXLine for end points inside the bitmap, pixel by pixel: along the major
// axis the minor coordinate is the exact 16.16 slope times the distance from
// the nearer end (rounded to nearest, or split between the two neighbours by
// its fraction when antialiased); an odd middle pixel belongs to the first end.
void ReferenceLine(TestBitmap& b, int x1, int y1, int x2, int y2, uint32_t colour, int w,
                   uint32_t step, bool antialias) {
  const int64_t dx = x2 - x1, dy = y2 - y1;
  const int64_t adx = std::abs(dx), ady = std::abs(dy);
  const int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  if (dx == 0 || dy == 0) {
    const int ux = dx == 0 ? 0 : sx, uy = dy == 0 ? 0 : sy;
    for (int64_t k = 0; k <= adx + ady; ++k) Plot(b, x1 + k * ux, y1 + k * uy, colour, w, step);
    return;
  }
  if (adx == ady) {
    for (int64_t k = 0; k <= adx; ++k) {
      if (antialias) {
        Plot(b, x1 + k * sx, y1 + k * sy, colour, w * 3 / 4, step);
        Plot(b, x1 + k * sx - 1, y1 + k * sy, colour, w / 4, step);
        Plot(b, x1 + k * sx + 1, y1 + k * sy, colour, w / 4, step);
      } else {
        Plot(b, x1 + k * sx, y1 + k * sy, colour, w, step);
      }
    }
    return;
  }
  const bool xMajor = adx > ady;
  const int64_t major = std::max(adx, ady), minor = std::min(adx, ady);
  const int64_t slope = minor * 65536 / major;
  const int64_t fromSecond = (major + 1) / 2;
  for (int64_t k = 0; k <= major; ++k) {
    // Distance from the end the pixel is walked from, and that end.
    const bool first = k < major + 1 - fromSecond;
    const int64_t n = first ? k : major - k;
    const int64_t endMinor = xMajor ? (first ? y1 : y2) : (first ? x1 : x2);
    const int dir = (first ? 1 : -1) * (xMajor ? sy : sx);
    const int64_t a = xMajor ? x1 + k * sx : y1 + k * sy;
    auto plot = [&](int64_t m, int weight) {
      if (xMajor) {
        Plot(b, a, m, colour, weight, step);
      } else {
        Plot(b, m, a, colour, weight, step);
      }
    };
    if (antialias) {
      const int64_t f = (n * slope) % 65536, near = endMinor + (n * slope / 65536) * dir;
      plot(near, static_cast<int>(w * (65536 - f) / 65536));
      plot(near + dir, static_cast<int>(w * f / 65536));
    } else {
      plot(endMinor + ((n * slope + 32768) / 65536) * dir, w);
    }
  }
}

// PXArc (PXCircle with a full turn) pixel by pixel: each pixel within reach of
// the ring whose direction from the centre lies in the arc takes the weight
// of its distance from the ring. The editor's small radii are stamped from a
// square of 2r + 1 pixels whose centre is moved onto the pixel grid.
void ReferenceArc(TestBitmap& b, double cx, double cy, double r, double start, double end,
                  uint32_t colour, int w, uint32_t step, bool antialias) {
  constexpr double kTwoPi = 6.283185307179586;
  const bool small = r == 2.0 || r == 2.5 || r == 3.0 || r == 3.5 || r == 4.0;
  int64_t x0 = 0, y0 = 0, x1 = b.GetWidth(), y1 = b.GetHeight();
  if (small) {
    x0 = static_cast<int64_t>(cx - r), y0 = static_cast<int64_t>(cy - r);
    x1 = x0 + static_cast<int64_t>(2 * r) + 1, y1 = y0 + static_cast<int64_t>(2 * r) + 1;
    cx = static_cast<double>(x0) + r, cy = static_cast<double>(y0) + r;
  }
  const double from = std::fmod(std::min(start, end), kTwoPi), sweep = std::fabs(end - start);
  for (int64_t y = y0; y < y1; ++y) {
    for (int64_t x = x0; x < x1; ++x) {
      const double ox = static_cast<double>(x) - cx, oy = static_cast<double>(y) - cy;
      double turn = std::fmod(std::atan2(oy, ox) - from, kTwoPi);
      if (turn < 0) turn += kTwoPi;
      if (sweep < kTwoPi && turn > sweep) continue;
      const double off = std::fabs(std::sqrt(ox * ox + oy * oy) - r);
      if (antialias || small) {
        const int coverage = static_cast<int>(std::max(0.0, 1.0 - off) * 255.0 + 0.5);
        Plot(b, x, y, colour, w * coverage / 255, step);
      } else if (off < 0.5) {
        Plot(b, x, y, colour, w, step);
      }
    }
  }
}

}  // namespace

// Random segments, circles and arcs inside the bitmap against the per-pixel
// rules, antialiased weights included, on random backgrounds.
TEST(Differential, LinesCirclesAndArcsMatchReference) {
  constexpr uint32_t kSteps[] = {PX_COMBINE_COPY, PX_COMBINE_ADD, PX_COMBINE_MULTIPLY};
  constexpr float kAlphas[] = {1.0f, 0.5f, 0.25f, 0.75f, 0.3f, 0.9f};
  constexpr float kRadii[] = {2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 1.25f, 5.0f, 6.75f, 9.5f};
  for (uint32_t seed = 1; seed <= 1500; ++seed) {
    std::mt19937 rng(seed);
    TestBitmap fast(24, 24, static_cast<int>(rng() % 2), rng() % 3 == 0);
    ref::Randomise(fast, rng);
    TestBitmap slow = fast;
    const uint32_t step = kSteps[rng() % std::size(kSteps)];
    const float alpha = kAlphas[rng() % std::size(kAlphas)];
    const int w = static_cast<int>(alpha * 256.0f);
    const bool antialias = rng() % 2 == 0;
    const auto colour = static_cast<uint32_t>(rng());
    auto coordinate = [&] { return static_cast<int>(rng() % 24); };
    auto quarters = [&] { return static_cast<float>(rng() % 96) / 4.0f; };
    switch (seed % 3) {
      case 0: {
        const int x1 = coordinate(), y1 = coordinate();
        // Every third segment straight or diagonal.
        const int pick = static_cast<int>(rng() % 9);
        int x2 = coordinate(), y2 = coordinate();
        if (pick == 0) x2 = x1;
        if (pick == 1) y2 = y1;
        if (pick == 2) y2 = std::clamp(y1 + (x2 - x1), 0, 23), x2 = x1 + (y2 - y1);
        PXLine(&fast, x1, y1, x2, y2, colour, alpha, step, antialias);
        ReferenceLine(slow, x1, y1, x2, y2, colour, w, step, antialias);
        break;
      }
      case 1: {
        const float cx = quarters(), cy = quarters(), r = kRadii[rng() % std::size(kRadii)];
        PXCircle(&fast, cx, cy, r, colour, alpha, step, antialias);
        ReferenceArc(slow, cx, cy, r, 0.0, 7.0, colour, w, step, antialias);
        break;
      }
      default: {
        const float cx = quarters(), cy = quarters(), r = kRadii[rng() % std::size(kRadii)];
        const float start = static_cast<float>(rng() % 100) / 10.0f - 5.0f;
        const float end = static_cast<float>(rng() % 100) / 10.0f - 5.0f;
        PXArc(&fast, cx, cy, r, start, end, colour, alpha, step, antialias);
        ReferenceArc(slow, cx, cy, r, start, end, colour, w, step, antialias);
        break;
      }
    }
    ASSERT_EQ(fast.Memory(), slow.Memory()) << "seed " << seed;
  }
}

TEST(PXLine, StraightDiagonalAndSlopedSegments) {
  TestBitmap b(10, 10);
  PXLine(&b, 2, 3, 6, 3, 0xFFFFFFFF, 1.0f, 0, false);
  EXPECT_EQ(Lit(b).size(), 5u);  // both end points included
  TestBitmap d(10, 10);
  PXLine(&d, 0, 0, 4, 4, 0xFFFFFFFF, 1.0f, 0, false);
  EXPECT_EQ(Lit(d), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}));
  TestBitmap s(10, 10);
  PXLine(&s, 0, 0, 8, 2, 0xFFFFFFFF, 1.0f, 0, false);
  // Rounded to nearest from both ends: one pixel per column, symmetric.
  const auto lit = Lit(s);
  EXPECT_EQ(lit.size(), 9u);
  EXPECT_EQ(s.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(s.At(8, 2), 0xFFFFFFFFu);
  EXPECT_EQ(s.At(4, 1), 0xFFFFFFFFu);
}

TEST(PXLine, ClipsAndSurvivesExtremes) {
  TestBitmap b(10, 10);
  PXLine(&b, -5, 5, 20, 5, 0xFFFFFFFF, 1.0f, 0, false);
  EXPECT_EQ(Lit(b).size(), 10u);
  TestBitmap e(10, 10);
  PXLine(&e, -100, -100, -50, -1, 0xFFFFFFFF, 1.0f, 0, true);
  EXPECT_TRUE(Lit(e).empty());
  PXLine(&e, -2147483647, 3, 2147483647, 7, 0xFFFFFFFF, 1.0f, 0, true);
  PXLine(&e, 3, -2147483647, 7, 2147483647, 0xFFFFFFFF, 0.5f, PX_COMBINE_ADD, false);
}

TEST(PXCircle, StaysOnItsRingAndInsideTheBitmap) {
  TestBitmap b(20, 20);
  PXCircle(&b, 10.0f, 10.0f, 6.0f, 0xFFFFFFFF, 1.0f, 0, false);
  const auto lit = Lit(b);
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit) {
    const double r = std::hypot(x - 10.0, y - 10.0);
    EXPECT_NEAR(r, 6.0, 0.5);
  }
  TestBitmap small(12, 12);
  PXCircle(&small, 5.0f, 5.0f, 3.0f, 0xFFFFFFFF, 1.0f, 0, true);
  EXPECT_FALSE(Lit(small).empty());
  TestBitmap edge(6, 6);
  PXCircle(&edge, 0.0f, 0.0f, 4.0f, 0xFFFFFFFF, 1.0f, 0, true);
  PXArc(&edge, 3.0f, 3.0f, 1e9f, 0.0f, 1.0f, 0xFFFFFFFF, 1.0f, 0, true);
  PXArc(&edge, 3.0f, 3.0f, 2.0f, __builtin_nanf(""), 1.0f, 0xFFFFFFFF, 1.0f, 0, true);
}

TEST(PXArc, DrawsOnlyItsAngles) {
  TestBitmap b(20, 20);
  PXArc(&b, 10.0f, 10.0f, 5.0f, 0.0f, 1.5707964f, 0xFFFFFFFF, 1.0f, 0, false);
  const auto lit = Lit(b);
  ASSERT_FALSE(lit.empty());
  for (auto [x, y] : lit) {
    EXPECT_GE(x, 10);  // the quarter to the right and below (y grows downward)
    EXPECT_GE(y, 10);
  }
}

TEST(PXLine, StraightSegmentsAverageOnlyAtExactWeights) {
  struct Case {
    float alpha;
    uint32_t expected;
  } cases[] = {{0.5f, 0x96969696}, {0.501f, 0x97979797}, {1.0f, 0xC9C9C9C9}};
  for (const Case& c : cases) {
    TestBitmap b(4, 1);
    for (uint32_t& p : b.Memory()) p = 0x64646464;
    PXLine(&b, 0, 0, 3, 0, 0xC9C9C9C9, c.alpha, PX_COMBINE_COPY, false);
    for (uint32_t p : b.Visible()) EXPECT_EQ(p, c.expected) << c.alpha;
  }
}

// The antialiased fringe reaches one pixel past the radius on every side, the
// right and bottom included: a ring drawn on black is mirror-symmetric.
TEST(PXCircle, AntialiasedFringeIsSymmetric) {
  TestBitmap b(20, 20);
  PXCircle(&b, 9.0f, 9.0f, 1.25f, 0xFFFFFFFF, 1.0f, PX_COMBINE_ADD, true);
  for (int y = 0; y < 20; ++y) {
    for (int d = 1; d <= 9; ++d) {
      EXPECT_EQ(b.At(9 - d, y), b.At(9 + d, y)) << "row " << y << ", distance " << d;
      EXPECT_EQ(b.At(y, 9 - d), b.At(y, 9 + d)) << "column " << y << ", distance " << d;
    }
  }
  EXPECT_NE(b.At(11, 9), 0u);
}
