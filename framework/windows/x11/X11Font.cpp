/*
 * Finds a font file with fontconfig, opens it with FreeType at a cell height, and measures and
 * draws single-byte text. TextWidth and Draw do nothing until Open has succeeded. Both walk the
 * string one byte at a time, load the glyph for each byte value and advance a 26.6 fixed-point
 * pen. Draw measures the text first to place the pen for the alignment, then renders each glyph to
 * an 8-bit coverage bitmap that BlendGlyph mixes into the target.
 */
#include "framework/windows/x11/X11Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

namespace x11 {
namespace {

FT_Face Face(void* face) {
  return static_cast<FT_Face>(face);
}

// The file fontconfig chooses for a face name and style; empty when none.
std::string MatchFontFile(const char* face, int style, int* index) {
  std::string path;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return path;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      style == X11Font::kBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT,
                      style == X11Font::kItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // Substitution fills in defaults and aliases before matching, so a family that is not installed
  // still matches some installed file.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      path = reinterpret_cast<const char*>(file);
      // A match that gives no index is treated as face 0 of its file.
      if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

// Linear mix rounded to nearest. For example dst 0, src 255 and coverage 128 give (0 + 32640 +
// 127) / 255 = 128.
uint32_t BlendChannel(uint32_t dst, uint32_t src, uint32_t coverage) {
  return (dst * (255 - coverage) + src * coverage + 127) / 255;
}

void BlendGlyph(const PixelTarget& target, const IRectangle& clip, const FT_Bitmap& bitmap,
                int left, int top, uint32_t rgb) {
  // The span is the glyph box intersected with clip and with the target, so each x and y visited
  // stays inside both the glyph bitmap and the pixel buffer.
  const int x0 = std::max({left, clip.left, 0});
  const int y0 = std::max({top, clip.top, 0});
  const int x1 = std::min({left + static_cast<int>(bitmap.width), clip.right, target.width});
  const int y1 = std::min({top + static_cast<int>(bitmap.rows), clip.bottom, target.height});
  for (int y = y0; y < y1; ++y) {
    const unsigned char* coverageRow = bitmap.buffer + (y - top) * bitmap.pitch;
    uint32_t* row = target.pixels + static_cast<ptrdiff_t>(y) * target.stridePixels;
    for (int x = x0; x < x1; ++x) {
      const uint32_t coverage = coverageRow[x - left];
      if (coverage == 0) continue;
      const uint32_t dst = row[x];
      // The alpha byte is kept. The loop blends blue (shift 0), green (8) and red (16) toward rgb.
      uint32_t out = dst & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        out |= BlendChannel((dst >> shift) & 0xFF, (rgb >> shift) & 0xFF, coverage) << shift;
      }
      row[x] = out;
    }
  }
}

}  // namespace

X11Font::~X11Font() {
  if (face_ != nullptr) FT_Done_Face(Face(face_));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

bool X11Font::Open(const char* face, int cellHeight, int style) {
  // An already open font is refused rather than replaced.
  if (face_ != nullptr || face == nullptr || cellHeight <= 0) return false;
  int index = 0;
  const std::string path = MatchFontFile(face, style, &index);
  if (path.empty()) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Face opened = nullptr;
  if (FT_New_Face(library, path.c_str(), index, &opened) != 0) {
    FT_Done_FreeType(library);
    return false;
  }
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_CELL;
  // FreeType sizes are 26.6 fixed point, so a 16-pixel cell is requested as 1024.
  request.height = static_cast<FT_Long>(cellHeight) * 64;
  if (FT_Request_Size(opened, &request) != 0) {
    FT_Done_Face(opened);
    FT_Done_FreeType(library);
    return false;
  }
  // The members are set only after every step has succeeded, so a failed Open leaves the object
  // closed with nothing for the destructor to free.
  library_ = library;
  face_ = opened;
  return true;
}

int X11Font::TextWidth(const char* text) {
  if (face_ == nullptr || text == nullptr) return 0;
  FT_Face face = Face(face_);
  long advance = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    // A character whose glyph fails to load adds no width.
    if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_DEFAULT) == 0) {
      advance += face->glyph->advance.x;
    }
  }
  // The 26.6 sum is shifted down to whole pixels and the fraction is dropped. For example,
  // advances of 640 and 704 give 1344, which becomes 21.
  return static_cast<int>(advance >> 6);
}

void X11Font::Draw(const PixelTarget& target, const IRectangle& clip, const char* text,
                   const IRectangle& rect, int align, bool centreVertically, uint32_t rgb) {
  if (face_ == nullptr || text == nullptr) return;
  FT_Face face = Face(face_);
  const int width = TextWidth(text);
  int penX = rect.left;
  // Centring: with a rect 40 wide at left 10 and text 20 wide, the pen starts at 20.
  if (align == kCentre) penX = rect.left + (rect.Width() - width) / 2;
  if (align == kRight) penX = rect.right - width;
  const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
  const int lineHeight =
      static_cast<int>((face->size->metrics.ascender - face->size->metrics.descender) >> 6);
  // The line height is the ascender minus the descender, which is negative, so centring places the
  // whole line box in the middle of rect.
  const int top = centreVertically ? rect.top + (rect.Height() - lineHeight) / 2 : rect.top;
  const int baseline = top + ascent;
  long pen26 = static_cast<long>(penX) * 64;
  for (const char* c = text; *c != '\0'; ++c) {
    // Each glyph is loaded again here with rendering; TextWidth loaded it without rendering.
    if (FT_Load_Char(face, static_cast<unsigned char>(*c), FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot glyph = face->glyph;
    // Only 8-bit gray bitmaps are blended. A glyph in another pixel mode is skipped but still
    // advances the pen.
    if (glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // bitmap_top counts upward from the baseline, so it is subtracted to get the glyph's top
      // row.
      BlendGlyph(target, clip, glyph->bitmap, static_cast<int>(pen26 >> 6) + glyph->bitmap_left,
                 baseline - glyph->bitmap_top, rgb);
    }
    pen26 += glyph->advance.x;
  }
}

}  // namespace x11
