// IEditorX11's services that need no display: text into the surface, the
// directories, and the answers of a window that is not open.

#include <gtest/gtest.h>

#include <unistd.h>
#include <string>

#include "framework/windows/EditorFactory.h"
#include "framework/windows/x11/IEditorX11.h"
#include "raster/PXSysBitmap.h"

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 40;

// Counts pixels differing from colour either inside the rectangle (in true) or outside it (in
// false), over the whole kWidth x kHeight area; rows are indexed by the surface's row span.
int PixelsDifferentFrom(IEditorX11& editor, uint32_t colour, const IRectangle& inside, bool in) {
  PXSysBitmap* surface = editor.Surface();
  int count = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool within =
          x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
      if (within == in && surface->GetPixels()[y * surface->GetRowSpan() + x] != colour) ++count;
    }
  }
  return count;
}

TEST(EditorX11, DrawsTextWithAnInstalledFontInsideItsRectangleOnly) {
  IEditorX11 editor(nullptr, kWidth, kHeight, 0);
  // The surface is made directly, with no window or display.
  editor.CreateDrawSurface();
  const IPixelColor white{255, 255, 255, 255};
  // The surface starts all white, so any changed pixel comes from the text.
  editor.FillRectangle(white, {0, 0, kWidth, kHeight}, nullptr);
  ITextStyle style;
  std::snprintf(style.fontName, sizeof style.fontName, "Arial");
  style.size = 14;
  style.colour = {255, 200, 0, 0};
  style.alignment = 1;
  const IRectangle rect{10, 10, 110, 30};
  ASSERT_TRUE(editor.DrawTextInRect(style, "Corvalent", rect));
  // More than 40 changed pixels inside and none outside shows the text was drawn and clipped to
  // its rectangle.
  EXPECT_GT(PixelsDifferentFrom(editor, white.Word(), rect, true), 40);
  EXPECT_EQ(PixelsDifferentFrom(editor, white.Word(), rect, false), 0);
  // A missing text draws nothing and succeeds.
  EXPECT_TRUE(editor.DrawTextInRect(style, nullptr, rect));
}

TEST(EditorX11, DirectoriesEndWithTheirSlash) {
  IEditorX11 editor(nullptr, kWidth, kHeight, 0);
  GrowBuf host(32);
  editor.HostDirectory(&host);
  char exe[4096] = {};
  // readlink does not terminate its result; the zeroed buffer and the size one short of it supply
  // the terminator.
  ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
  const std::string path = exe;
  EXPECT_EQ(std::string(static_cast<const char*>(host.Data())),
            path.substr(0, path.rfind('/') + 1));
  GrowBuf module(32);
  editor.ModuleDirectory(&module);
  // Linked into this test program, the module is the program itself.
  EXPECT_EQ(std::string(static_cast<const char*>(module.Data())),
            path.substr(0, path.rfind('/') + 1));
}

TEST(EditorX11, WithoutAWindowItOpensNothing) {
  IEditorX11 editor(nullptr, kWidth, kHeight, 0);
  EXPECT_FALSE(editor.IsWindowOpen());
  EXPECT_EQ(editor.WindowHandle(), nullptr);
  // The platform still reports that it offers a window, though none is open.
  EXPECT_TRUE(PlatformOffersWindow());
  // Idling and closing an editor that never opened are expected to return without effect.
  editor.IdleEditorWindow();
  editor.CloseEditorWindow();
  IPixelColor colour;
  // Without a window the colour prompt and the link both answer false.
  EXPECT_FALSE(editor.PromptColour(&colour, "colour"));
  EXPECT_FALSE(editor.OpenWebLink("link", "caption", nullptr, nullptr));
}

}  // namespace
