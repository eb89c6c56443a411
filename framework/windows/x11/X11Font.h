#pragma once
// Text drawn with an installed font: fontconfig picks the file that best
// matches a face name (substituting as the desktop does when the face is not
// installed), FreeType renders anti-aliased glyphs into 32-bit memory.

#include <cstdint>

#include "framework/editor/EditorTypes.h"

namespace x11 {

// A place to draw: 32-bit pixels, blue, green, red, alpha in memory.
struct PixelTarget {
  uint32_t* pixels;
  int width;
  int height;
  int stridePixels;
};

class X11Font {
 public:
  enum Style { kNormal = 0, kBold = 1, kItalic = 2 };
  enum Align { kLeft = 0, kCentre = 1, kRight = 2 };

  X11Font() = default;
  ~X11Font();
  X11Font(const X11Font&) = delete;
  X11Font& operator=(const X11Font&) = delete;

  // cellHeight is the height of a text line in pixels, as a Win32 font height
  // is. False when no font file could be found or read.
  bool Open(const char* face, int cellHeight, int style);
  bool IsOpen() const { return face_ != nullptr; }

  int TextWidth(const char* text);
  // One line of text in rect, aligned horizontally by align (left for any
  // unknown value), its top at rect.top when !centreVertically. Glyphs are
  // blended into target with rgb (0xRRGGBB) by their coverage and clipped to
  // clip and to the target; alpha stays as it was.
  void Draw(const PixelTarget& target, const IRectangle& clip, const char* text,
            const IRectangle& rect, int align, bool centreVertically, uint32_t rgb);

 private:
  void* library_ = nullptr;  // FT_Library
  void* face_ = nullptr;     // FT_Face
};

}  // namespace x11
