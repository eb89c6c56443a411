// The drawing back end: clipping to the redrawn rectangle, the blend mapping,
// the primitives, and images decoded once into the module-wide cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <thread>

#include "framework/editor/BitmapCache.h"
#include "raster/PXBlit.h"
#include "raster/PXFill.h"
#include "raster/PXMemBitmap.h"
#include "raster/PXMode.h"
#include "raster/PXSysBitmap.h"
#include "tests/editor/EditorFixture.h"

namespace {

// A 400 x 400 editor with a surface of one opaque grey.
struct Canvas {
  // The headless editor has no processor and a frame rate of 0, so nothing but the test drives it.
  IEditorHeadless editor{nullptr, 400, 400, 0};
  // Every canvas starts from the same opaque grey, with alpha 255 and red, green and blue 50, 60
  // and 70, which reads back as the word 0xFF323C46. The replace blend stores the colour as it is
  // rather than mixing it with the fresh surface.
  Canvas() {
    editor.CreateDrawSurface();
    const IBlendSpec replace{kBlendReplace, 1.0f};
    editor.FillRectangle({255, 50, 60, 70}, {0, 0, 400, 400}, &replace);
    editor.AddControl(new IToggleArea(nullptr, {}, -1));  // so that a redraw runs
  }
  // Lets BlitBitmap draw into clip, as the redraw does.
  void SetDrawRect(IRectangle clip) { editor.RedrawRect(clip); }
};

// The reference names two frames in the 96 x 80 strip, so srcY 40 starts at the second. The 40 x
// 40 destination at (10, 10) loses its first 20 columns to the clip's left edge at 30. For
// example, surface pixel (35, 20) must equal source (25, 50), and every pixel outside (30..49,
// 10..49) keeps the grey.
TEST(RasterBackEnd, BlitIsClippedToTheRedrawnRectangle) {
  Canvas canvas;
  std::unique_ptr<PXMemBitmap> strip(MakeTestImage(kImageBackground));  // 96 x 80, opaque
  const IBitmapRef ref{strip.get(), 96, 80, 2};
  canvas.SetDrawRect({30, 0, 400, 400});
  canvas.editor.BlitBitmap(ref, {10, 10, 50, 50}, 0, 40, nullptr);
  // Source columns 20..39, rows 40..79 land at (30, 10).
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 60; ++x) {
      const bool inside = x >= 30 && x < 50 && y >= 10 && y < 50;
      const uint32_t expected =
          inside ? TestImagePixel(kImageBackground, 1, x - 10, y - 10 + 40) : 0xFF323C46u;
      ASSERT_EQ(canvas.editor.ReadPixel(x, y).Word(), expected) << x << "," << y;
    }
  }
}

// SetDrawRect is never called here, so BlitBitmap runs outside any redraw and must leave every
// pixel as it was.
TEST(RasterBackEnd, NothingIsDrawnOutsideARedraw) {
  Canvas canvas;
  std::unique_ptr<PXMemBitmap> strip(MakeTestImage(kImageBackground));
  const std::vector<uint32_t> before = SurfacePixels(canvas.editor);
  canvas.editor.BlitBitmap({strip.get(), 96, 80, 1}, {0, 0, 96, 80}, 0, 0, nullptr);
  EXPECT_EQ(FirstDifference(SurfacePixels(canvas.editor), before, 400), "same");
}

// Frame numbers are 1-based. Frame 4 of a three-frame strip and INT_MAX must both draw nothing,
// and frame 3 must still draw the strip's last frame.
TEST(RasterBackEnd, FramesPastTheStripDrawNothing) {
  Canvas canvas;
  canvas.SetDrawRect({0, 0, 400, 400});
  std::unique_ptr<PXMemBitmap> strip(MakeTestImage(kImageSwitch));  // 3 frames
  const IBitmapRef ref{strip.get(), 10, 30, 3};
  const IBlendSpec replace{kBlendReplace, 1.0f};
  const std::vector<uint32_t> before = SurfacePixels(canvas.editor);
  for (int frame : {4, INT_MAX}) canvas.editor.DrawBitmapFrame(ref, {0, 0, 10, 10}, frame, replace);
  EXPECT_EQ(FirstDifference(SurfacePixels(canvas.editor), before, 400), "same");
  canvas.editor.DrawBitmapFrame(ref, {0, 0, 10, 10}, 3, replace);
  EXPECT_EQ(canvas.editor.ReadPixel(0, 0).Word(), TestImagePixel(kImageSwitch, 3, 0, 0));
}

// For each blend kind and weight, a fresh canvas drawn through BlitBitmap must match a second
// fresh canvas drawn by PXBlit with the expected mode. Only replace drops PX_SOURCE_ALPHA. The
// unlisted kind 17 must behave as plain.
TEST(RasterBackEnd, BlendKindsMapToRasterModes) {
  struct Case {
    const char* name;
    int kind;
    uint32_t mode;
  };
  const Case cases[] = {
      {"plain", kBlendPlain, PX_COMBINE_COPY | PX_SOURCE_ALPHA},
      {"replace", kBlendReplace, PX_COMBINE_COPY},
      {"add", kBlendAdd, PX_COMBINE_ADD | PX_SOURCE_ALPHA},
      {"dodge", kBlendDodge, PX_COMBINE_DODGE | PX_SOURCE_ALPHA},
      {"unlisted", 17, PX_COMBINE_COPY | PX_SOURCE_ALPHA},
  };
  std::unique_ptr<PXMemBitmap> source(MakeTestImage(kImageOverlay));  // mixed alphas
  for (const Case& c : cases) {
    for (float weight : {1.0f, 0.25f}) {
      Canvas canvas;
      canvas.SetDrawRect({0, 0, 400, 400});
      const IBlendSpec blend{c.kind, weight};
      canvas.editor.BlitBitmap({source.get(), 30, 20, 1}, {5, 6, 35, 26}, 0, 0, &blend);
      Canvas reference;
      PXBlit(reference.editor.Surface(), source.get(), 5, 6, 0, 0, 30, 20, weight, c.mode);
      EXPECT_EQ(FirstDifference(SurfacePixels(canvas.editor), SurfacePixels(reference.editor), 400),
                "same")
          << c.name << " weight " << weight;
    }
  }
}

// A null blend mixes by the colour's own alpha. At alpha 128, red lands halfway between 250 and
// the grey's 50, about 150. Green is 60 on both sides, so it stays 60. Pixel (9, 9) lies outside
// the filled rectangle and keeps the grey.
TEST(RasterBackEnd, PlainFillHonoursTheColourAlpha) {
  Canvas canvas;
  canvas.editor.FillRectangle({128, 250, 60, 70}, {10, 10, 20, 20}, nullptr);
  const IPixelColor half = canvas.editor.ReadPixel(15, 15);
  EXPECT_NEAR(half.red, (250 + 50) / 2, 1);
  EXPECT_EQ(half.green, 60);
  EXPECT_EQ(canvas.editor.ReadPixel(9, 9), (IPixelColor{255, 50, 60, 70}));
}

// Reads outside the surface return a default colour. Spans clamp each coordinate to the surface
// and include both ends, and a span whose clamped end falls below its start draws nothing. The red
// count is 5 for columns 395..399 on row 0, plus 2 for rows 398..399 in column 399, plus the
// single pixel at (3, 4).
TEST(RasterBackEnd, PixelsAndSpansStayInsideTheSurface) {
  Canvas canvas;
  const IPixelColor red{255, 255, 0, 0};
  EXPECT_EQ(canvas.editor.ReadPixel(-1, 0), (IPixelColor{}));
  EXPECT_EQ(canvas.editor.ReadPixel(0, 400), (IPixelColor{}));
  const std::vector<uint32_t> before = SurfacePixels(canvas.editor);
  // Arguments are the row, then the two columns.
  canvas.editor.DrawHorizontalSpan(red, 5, 300, -20);  // x2 clamps to 0, below x1
  // Arguments are the column, then rows 10 and 9, which is an empty span.
  canvas.editor.DrawVerticalSpan(red, 5, 10, 9);
  for (auto [x, y] : {std::pair{-1, 0}, {400, 0}, {0, -1}, {0, 400}, {1 << 30, 1 << 30}}) {
    canvas.editor.WritePixel(red, x, y);
  }
  EXPECT_EQ(FirstDifference(SurfacePixels(canvas.editor), before, 400), "same");

  canvas.editor.DrawHorizontalSpan(red, -7, 395, 1000);     // row 0, columns 395..399
  canvas.editor.DrawVerticalSpan(red, 1000, 398, 1 << 30);  // column 399, rows 398..399
  canvas.editor.WritePixel(red, 3, 4);
  int reds = 0;
  for (uint32_t word : SurfacePixels(canvas.editor)) reds += word == red.Word();
  EXPECT_EQ(reds, 5 + 2 + 1);
  EXPECT_EQ(canvas.editor.ReadPixel(399, 399), red);
  EXPECT_EQ(canvas.editor.ReadPixel(3, 4), red);
}

// Before CreateDrawSurface, SurfaceBits is null. Each primitive still reports true, and ReadPixel
// returns the default colour.
TEST(RasterBackEnd, PrimitivesBeforeASurfaceDrawNothing) {
  IEditorHeadless editor(nullptr, 50, 50, 0);
  std::unique_ptr<PXMemBitmap> image(MakeTestImage(kImageOverlay));
  const IBitmapRef ref{image.get(), 30, 20, 1};
  const IPixelColor c{255, 1, 2, 3};
  EXPECT_EQ(editor.SurfaceBits(), nullptr);
  EXPECT_TRUE(editor.BlitBitmap(ref, {0, 0, 30, 20}, 0, 0, nullptr));
  EXPECT_TRUE(editor.BlitRotated(ref, 10, 10, 1.0, 0, nullptr));
  EXPECT_TRUE(editor.BlitRotatedMasked(ref, ref, ref, 0, 0, 45.0, nullptr));
  EXPECT_TRUE(editor.BlendPoint(c, 3.0f, 4.0f, nullptr));
  EXPECT_TRUE(editor.WritePixel(c, 3, 4));
  EXPECT_TRUE(editor.DrawLineSegment(c, 0, 0, 40, 40, nullptr, true));
  EXPECT_TRUE(editor.DrawArcSegment(c, 20, 20, 10, 0.0f, 3.0f, nullptr, true));
  EXPECT_TRUE(editor.DrawCircleOutline(c, 20, 20, 10, nullptr, false));
  EXPECT_TRUE(editor.FillRectangle(c, {0, 0, 50, 50}, nullptr));
  EXPECT_TRUE(editor.DrawHorizontalSpan(c, 1, 0, 10));
  EXPECT_TRUE(editor.DrawVerticalSpan(c, 1, 0, 10));
  EXPECT_EQ(editor.ReadPixel(3, 4), (IPixelColor{}));
}

// A NaN coordinate in a line or a point draws nothing. Huge finite ends are clipped, so the line
// still covers row 5 from column 0 to column 399.
TEST(RasterBackEnd, LinesAndPointsIgnoreCoordinatesThatAreNotNumbers) {
  Canvas canvas;
  const std::vector<uint32_t> before = SurfacePixels(canvas.editor);
  const IPixelColor c{255, 1, 2, 3};
  canvas.editor.DrawLineSegment(c, NAN, 0, 10, 10, nullptr, false);
  canvas.editor.BlendPoint(c, 2.0f, NAN, nullptr);
  EXPECT_EQ(FirstDifference(SurfacePixels(canvas.editor), before, 400), "same");
  canvas.editor.DrawLineSegment(c, -1e30f, 5, 1e30f, 5, nullptr, false);  // row 5, clipped
  EXPECT_EQ(canvas.editor.ReadPixel(0, 5), c);
  EXPECT_EQ(canvas.editor.ReadPixel(399, 5), c);
  canvas.editor.BlendPoint(c, 6.6f, 7.4f, nullptr);  // rounds to (7, 7)
  EXPECT_EQ(canvas.editor.ReadPixel(7, 7), c);
}

// The red block's middle is at (7, 4), three pixels right of the image centre (4, 4). A quarter
// turn about the centre carries it to (4, 7) or (4, 1), which is surface (104, 107) or (104, 101)
// for an image centred at (104, 104). BlitRotated takes 1.5707964 radians, and BlitRotatedMasked
// takes 90 degrees with its top-left at (100, 100).
TEST(RasterBackEnd, RotationsTakeRadiansAndDegrees) {
  // A 9 x 9 image, opaque, with a red 3 x 3 block right of the centre (big
  // enough that bilinear sampling keeps its middle red): a quarter turn
  // carries it above or below the centre.
  PXMemBitmap image(9, 9);
  PXFillRect(&image, 0, 0, 9, 9, 0xFF000000u, 1.0f, PX_COMBINE_COPY);
  PXFillRect(&image, 6, 3, 3, 3, 0xFFFF0000u, 1.0f, PX_COMBINE_COPY);
  const IBitmapRef ref{&image, 9, 9, 1};
  // The masked form rotates the mask and the top, not the base.
  PXMemBitmap base(9, 9);
  PXFillRect(&base, 0, 0, 9, 9, 0xFF000000u, 1.0f, PX_COMBINE_COPY);
  PXMemBitmap mask(9, 9);
  PXFillRect(&mask, 0, 0, 9, 9, 0xFF000000u, 1.0f, PX_COMBINE_COPY);

  Canvas radians;
  radians.editor.BlitRotated(ref, 104, 104, 1.5707964, 0, nullptr);
  Canvas degrees;
  degrees.SetDrawRect({0, 0, 400, 400});
  degrees.editor.BlitRotatedMasked({&base, 9, 9, 1}, {&mask, 9, 9, 1}, ref, 100, 100, 90.0,
                                   nullptr);
  for (Canvas* canvas : {&radians, &degrees}) {
    // Either way round, the pixel leaves the row for the column.
    const int turned =
        std::max(canvas->editor.ReadPixel(104, 107).red, canvas->editor.ReadPixel(104, 101).red);
    EXPECT_GT(turned, 200);
    EXPECT_LT(canvas->editor.ReadPixel(107, 104).red, 50);
  }
}

// The cache is keyed by resource id alone. A differently cased path and a different extension, in
// another editor, reuse the first decode and add no entry. Frame count belongs to each reference,
// not to the shared bitmap. The 8-high strip split in two gives 4 x 4 frames, so FrameAt(3, 5)
// spans (3, 5) to (7, 9).
TEST(RasterBackEnd, ImagesAreDecodedOncePerProcess) {
  TestEditor first(nullptr);
  TestEditor second(nullptr);
  const IBitmapRef a = first.LoadBitmapResource(kImageCacheProbe, "img/probe.png", 2);
  const int cached = BitmapCache::Instance().Count();
  const IBitmapRef b = second.LoadBitmapResource(kImageCacheProbe, "IMG/PROBE.PNG", 2);
  const IBitmapRef c =
      second.LoadBitmapResource(kImageCacheProbe, "other.jpg", 1);  // the id decides
  EXPECT_LE(first.decodes, 1);  // 0 when an earlier run of this test decoded it
  EXPECT_EQ(second.decodes, 0);
  EXPECT_EQ(BitmapCache::Instance().Count(), cached);
  ASSERT_NE(a.data, nullptr);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.data, c.data);
  EXPECT_EQ(a.width, 4);
  EXPECT_EQ(a.height, 8);
  EXPECT_EQ(a.frames, 2);
  EXPECT_EQ(c.frames, 1);
  EXPECT_EQ(a.FrameAt(3, 5), (IRectangle{3, 5, 7, 9}));
}

// Each thread writes only its own slot of loaded, and all are joined before any slot is read.
// Several decodes may race, but every reference must show the right pixels. A later editor must
// get exactly the pointer the cache kept, without decoding.
TEST(RasterBackEnd, EditorsLoadingTogetherShareOneCache) {
  // Instances are created on different host threads; each may decode, all
  // get a usable image, and the cache stays whole.
  constexpr int kThreads = 8;
  std::vector<IBitmapRef> loaded(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&loaded, t] {
      TestEditor editor(nullptr);
      loaded[t] = editor.LoadBitmapResource(kImageRace, "race.png", 1);
    });
  }
  for (std::thread& thread : threads) thread.join();
  PXBitmap* found = BitmapCache::Instance().Find(kImageRace);
  ASSERT_NE(found, nullptr);
  for (const IBitmapRef& ref : loaded) {
    ASSERT_NE(ref.data, nullptr);
    EXPECT_EQ(PXGetPixel(ref.data, 5, 5), TestImagePixel(kImageRace, 1, 5, 5));
  }
  TestEditor later(nullptr);
  EXPECT_EQ(later.LoadBitmapResource(kImageRace, "race.png", 1).data, found);
  EXPECT_EQ(later.decodes, 0);
}

// The extension after the last '.' is matched against png without regard to case, even when a
// directory name holds a dot. Without a '.', the text after the first character is used, so "xpng"
// passes and "png" leaves "ng". Ids 301 and 399 fail even with a .png name. The unique_ptr frees
// any bitmap that decodes.
TEST(RasterBackEnd, DecoderIsChosenByTheNameExtension) {
  struct Case {
    const char* name;
    int id;
    bool decodes;
  };
  const Case cases[] = {
      {"strip.png", 300, true},
      {"a/b.c/STRIP.Png", 300, true},
      {"xpng", 300, true},  // no '.': the text after the first character
      {"png", 300, false},
      {"strip.gif", 300, false},
      {"strip.jpg", 300, false},  // a PNG is not a JPEG
      {"", 300, false},
      {nullptr, 300, false},
      {"corrupt.png", 301, false},
      {"missing.png", 399, false},
  };
  for (const Case& c : cases) {
    IEditorHeadless editor(nullptr, 10, 10, 0);
    std::unique_ptr<PXBitmap> bitmap(editor.DecodeModuleImage(c.id, c.name));
    EXPECT_EQ(bitmap != nullptr, c.decodes) << (c.name ? c.name : "(null)");
  }
}

// ScaledCopy and CroppedCopy each add one cache entry. The crop (2, 3)..(12, 8) is 10 x 5, and its
// origin is the source's pixel (2, 3). Releasing a bitmap the cache does not hold leaves the count
// unchanged. A retained bitmap is counted, and a second Remove of it returns false.
TEST(RasterBackEnd, CopiesBelongToTheCacheUntilReleased) {
  IEditorHeadless editor(nullptr, 10, 10, 0);
  std::unique_ptr<PXMemBitmap> source(MakeTestImage(kImageOverlay));
  const IBitmapRef ref{source.get(), 30, 20, 1};
  BitmapCache& cache = BitmapCache::Instance();
  const int before = cache.Count();
  const IBitmapRef scaled = editor.ScaledCopy(ref, 15, 10);
  const IBitmapRef cropped = editor.CroppedCopy(ref, {2, 3, 12, 8});
  EXPECT_EQ(cache.Count(), before + 2);
  EXPECT_EQ(scaled.width, 15);
  EXPECT_EQ(cropped.width, 10);
  EXPECT_EQ(cropped.height, 5);
  EXPECT_EQ(PXGetPixel(cropped.data, 0, 0), TestImagePixel(kImageOverlay, 1, 2, 3));
  editor.ReleaseFromCache(source.get());  // not the cache's: left alone
  editor.ReleaseFromCache(scaled.data);
  editor.ReleaseFromCache(cropped.data);
  EXPECT_EQ(cache.Count(), before);
  auto* retained = new PXMemBitmap(2, 2);
  editor.RetainInCache(retained);
  EXPECT_EQ(cache.Count(), before + 1);
  EXPECT_TRUE(cache.Remove(retained));
  EXPECT_FALSE(cache.Remove(retained));
}

}  // namespace
