#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/os/Module.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXResources.h"

// The pedal's images as the module embeds them: the editor slices each strip
// into frames by the count it is given, so a strip of the wrong size shows
// torn or shifted frames.

namespace {

struct Strip {
  const char* name;
  int id;
  int width;
  int frameHeight;
  int frames;
};

constexpr Strip kStrips[] = {
    {"background", 100, 363, 334, 1}, {"foot switch", 101, 40, 40, 2},
    {"treadle", 102, 200, 331, 8},    {"metal knob", 103, 40, 40, 65},
    {"mode knob", 104, 40, 40, 65},   {"credits", 105, 162, 107, 1},
    {"light", 106, 8, 8, 2},
};

bool FramesEqual(PXBitmap& strip, int frameHeight, int a, int b) {
  const int width = strip.GetWidth();
  for (int y = 0; y < frameHeight; ++y) {
    const uint32_t* rowA = strip.GetPixels() + (a * frameHeight + y) * strip.GetRowSpan();
    const uint32_t* rowB = strip.GetPixels() + (b * frameHeight + y) * strip.GetRowSpan();
    if (std::memcmp(rowA, rowB, width * sizeof(uint32_t)) != 0) return false;
  }
  return true;
}

}  // namespace

TEST(Artwork, EveryStripHasItsSizeAndFrames) {
  for (const Strip& s : kStrips) {
    SCOPED_TRACE(s.name);
    std::unique_ptr<PXBitmap> strip(PXLoadPNG(ModuleHandle(), s.id));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetWidth(), s.width);
    EXPECT_EQ(strip->GetHeight(), s.frameHeight * s.frames);
  }
}

// A frame drawn twice would leave a knob stuck over part of its sweep or a
// switch that never shows its press.
TEST(Artwork, NeighbouringFramesDiffer) {
  for (const Strip& s : kStrips) {
    SCOPED_TRACE(s.name);
    std::unique_ptr<PXBitmap> strip(PXLoadPNG(ModuleHandle(), s.id));
    ASSERT_NE(strip, nullptr);
    for (int f = 1; f < s.frames; ++f)
      EXPECT_FALSE(FramesEqual(*strip, s.frameHeight, f - 1, f)) << f;
  }
}
