/*
 * Checks that byte resources embedded in the test executable are found by type name and numeric
 * id. It also checks that the PNG and JPEG loaders decode them into bitmaps, and return null for
 * short, truncated, missing or wrongly typed data.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/os/Module.h"
#include "raster/PXLoadJPEG.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXResources.h"
#include "tests/support/FixtureImages.h"

// The build embeds images written by MakeFixtures into this executable.

TEST(PXResources, FindsEmbeddedBytesByTypeAndId) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  // Id 101 is the seven-byte file cut from the front of the PNG, so its second byte is the 'P' of
  // the PNG signature.
  ASSERT_TRUE(PXFindResource(ModuleHandle(), "PNG", 101, &data, &size));
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(data[1], 'P');
  // An id 0x10000 above 100 is expected to be found as well.
  EXPECT_TRUE(PXFindResource(ModuleHandle(), "PNG", 100 + 0x10000, &data, &size));
  EXPECT_FALSE(PXFindResource(ModuleHandle(), "PNG", 150, &data, &size));
  EXPECT_FALSE(PXFindResource(ModuleHandle(), "JPG", 100, &data, &size));
  EXPECT_FALSE(PXFindResource(ModuleHandle(), nullptr, 100, &data, &size));
}

TEST(PXResources, DecodersReadModuleResources) {
  std::unique_ptr<PXBitmap> b(PXLoadPNG(ModuleHandle(), 100));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetWidth(), 40);
  EXPECT_EQ(b->GetHeight(), 80);
  const auto s = ResourceImageSamples(0, 0);
  // Each decoded pixel is four bytes in the order blue, green, red, alpha, compared against the
  // RGBA samples the fixture was encoded from.
  const auto* bytes = reinterpret_cast<const uint8_t*>(b->GetPixels());
  EXPECT_EQ(bytes[0], s[2]);  // blue
  EXPECT_EQ(bytes[1], s[1]);  // green
  EXPECT_EQ(bytes[2], s[0]);  // red
  EXPECT_EQ(bytes[3], s[3]);  // alpha
  const auto last = ResourceImageSamples(39, 79);
  // Last pixel (39, 79): (79 * 40 + 39) * 4 + 3 = 12799, its alpha byte.
  EXPECT_EQ(bytes[(79 * 40 + 39) * 4 + 3], last[3]);

  EXPECT_EQ(PXLoadPNG(ModuleHandle(), 101), nullptr);   // 7 bytes
  EXPECT_EQ(PXLoadPNG(ModuleHandle(), 102), nullptr);   // truncated after the header
  EXPECT_EQ(PXLoadPNG(ModuleHandle(), 150), nullptr);   // missing
  EXPECT_EQ(PXLoadJPEG(ModuleHandle(), 100), nullptr);  // wrong type

  std::unique_ptr<PXBitmap> grey(PXLoadJPEG(ModuleHandle(), 200));
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->GetWidth(), 8);
  // The grey JPEG carries no alpha, yet the top byte of its first pixel word is expected to be
  // full.
  EXPECT_EQ(grey->GetPixels()[0] >> 24, 255u);
}
