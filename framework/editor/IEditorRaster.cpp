/*
 * Implements editor drawing on the raster library. Each primitive resolves its IBlendSpec (plain
 * at full weight when none is given), maps it to a mode word and draws into surface_, a system
 * bitmap sized to the editor that SurfaceBits exposes to the window. Images are decoded from
 * module_ resources by file extension and kept in the process-wide BitmapCache, which also
 * receives scaled and cropped copies. scratch_ is a working bitmap where BlitRotatedMasked
 * composes its three layers before blitting. CreateDrawSurface creates surface_, which the drawing
 * primitives target.
 */
#include "framework/editor/IEditorRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/editor/BitmapCache.h"
#include "framework/os/Module.h"
#include "raster/PXBlit.h"
#include "raster/PXDraw.h"
#include "raster/PXFill.h"
#include "raster/PXLoadJPEG.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXMemBitmap.h"
#include "raster/PXMode.h"
#include "raster/PXRotatedBlit.h"
#include "raster/PXScaledBlit.h"
#include "raster/PXSysBitmap.h"

namespace {

// This is the blend used when a caller passes none. Both mode mappers send it to their default
// branch: copy with source alpha for blocks, plain copy for points.
constexpr IBlendSpec kPlainFullWeight{kBlendPlain, 1.0f};

const IBlendSpec& Resolve(const IBlendSpec* blend) {
  return blend ? *blend : kPlainFullWeight;
}

// The mode word of block copies, fills, lines and circles.
uint32_t BlockMode(const IBlendSpec& blend) {
  // kBlendReplace is the only kind whose mode leaves PX_SOURCE_ALPHA out.
  switch (blend.kind) {
    case kBlendReplace:
      return PX_COMBINE_COPY;
    case kBlendAdd:
      return PX_COMBINE_ADD | PX_SOURCE_ALPHA;
    case kBlendDodge:
      return PX_COMBINE_DODGE | PX_SOURCE_ALPHA;
    default:
      return PX_COMBINE_COPY | PX_SOURCE_ALPHA;
  }
}

// The combine step of single points and arcs, whose colour alpha already acts
// as the source alpha.
uint32_t PointMode(const IBlendSpec& blend) {
  // kBlendReplace falls to the default here, so for points it behaves like plain.
  switch (blend.kind) {
    case kBlendAdd:
      return PX_COMBINE_ADD;
    case kBlendDodge:
      return PX_COMBINE_DODGE;
    default:
      return PX_COMBINE_COPY;
  }
}

// Truncates a drawing coordinate toward zero; false for NaN. Far-away values
// are limited so that the conversion stays defined and the raster library
// clips them.
bool TruncateCoordinate(float value, int* out) {
  // ±1e9 fits in an int, so the cast is defined. For example, 3e12 becomes 1000000000 and -2.7
  // becomes -2.
  constexpr float kFar = 1.0e9f;
  if (std::isnan(value)) return false;
  *out = static_cast<int>(std::clamp(value, -kFar, kFar));
  return true;
}

// The text after the name's last '.', or after its first character when it
// has none.
const char* ImageExtension(const char* name) {
  // For example, "knob.PNG" gives "PNG", while "knob" gives "nob".
  const char* dot = std::strrchr(name, '.');
  if (dot) return dot + 1;
  return name[0] != '\0' ? name + 1 : name;
}

bool EqualsIgnoringCase(const char* text, const char* lowerCase) {
  // Only ASCII A–Z is lowered, and the second argument must already be lower case. "PNG" matches
  // "png", but "pn" fails the final check because "png" is not yet at its end.
  for (; *text && *lowerCase; ++text, ++lowerCase) {
    const char c = *text >= 'A' && *text <= 'Z' ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *lowerCase) return false;
  }
  return *text == '\0' && *lowerCase == '\0';
}

IBitmapRef RefTo(PXBitmap* bitmap, int frames) {
  // A null bitmap still carries the frame count, with zero width and height.
  if (!bitmap) return {nullptr, 0, 0, frames};
  return {bitmap, bitmap->GetWidth(), bitmap->GetHeight(), frames};
}

// Hands a new copy to the cache; a null ref when it could not be kept.
IBitmapRef KeepCopy(PXMemBitmap* copy, int frames) {
  // The ref points at the copy only when Append succeeds.
  const bool kept = BitmapCache::Instance().Append(BitmapCache::kNoResource, copy);
  return RefTo(kept ? copy : nullptr, frames);
}

}  // namespace

// module_ defaults to ModuleHandle(). SetModuleInstance must change it before images are loaded to
// take effect.
IEditorRaster::IEditorRaster(IProcessorBase* plug, int width, int height, int frameRate)
    : IEditorBase(plug, width, height, frameRate), module_(ModuleHandle()) {}

IEditorRaster::~IEditorRaster() = default;

void IEditorRaster::CreateDrawSurface() {
  // Any earlier surface and scratch bitmap are replaced.
  surface_ = std::make_unique<PXSysBitmap>(Width(), Height());
  scratch_ = std::make_unique<PXMemBitmap>();
  // Fresh memory holds anything; start from transparent black.
  PXMaskRect(surface_.get(), 0, 0, surface_->GetWidth(), surface_->GetHeight(), 0, 0);
}

bool IEditorRaster::BlitBitmap(const IBitmapRef& bitmap, const IRectangle& destRect, int srcX,
                               int srcY, const IBlendSpec* blend) {
  // The source origin shifts by the amount clipped off the destination. For example, destRect.left
  // 10 against a DrawRect left of 20 gives clip.left 20 and source x srcX + 10. An empty
  // intersection draws nothing and still returns true.
  const IRectangle clip = destRect.Intersect(DrawRect());
  if (clip.IsEmpty()) return true;
  const IBlendSpec& spec = Resolve(blend);
  PXBlit(surface_.get(), bitmap.data, clip.left, clip.top, srcX + clip.left - destRect.left,
         srcY + clip.top - destRect.top, clip.Width(), clip.Height(), spec.weight, BlockMode(spec));
  return true;
}

bool IEditorRaster::BlitRotated(const IBitmapRef& bitmap, int centreX, int centreY,
                                double angleRadians, int centreOffsetY, const IBlendSpec* blend) {
  if (!bitmap.data) return true;
  const IBlendSpec& spec = Resolve(blend);
  const int w = bitmap.data->GetWidth();
  const int h = bitmap.data->GetHeight();
  // The top-left corner is the centre minus half the size, using integer division. For example, a
  // 51×51 bitmap at centre (100,100) starts at (75,75).
  PXRotatedBlit(surface_.get(), bitmap.data, centreX - w / 2, centreY - h / 2, w, h, 0.0f, 0.0f,
                static_cast<float>(w), static_cast<float>(h), static_cast<float>(angleRadians),
                false, spec.weight, BlockMode(spec) | PX_SAMPLE_BILINEAR, 0.0f,
                static_cast<float>(centreOffsetY));
  return true;
}

bool IEditorRaster::BlitRotatedMasked(const IBitmapRef& base, const IBitmapRef& mask,
                                      const IBitmapRef& top, int x, int y, double angleDegrees,
                                      const IBlendSpec* blend) {
  if (!base.data) return true;
  const IBlendSpec& spec = Resolve(blend);
  // The angle is converted from degrees to radians, unlike BlitRotated, which takes radians. For
  // example, 90 becomes about 1.5708.
  const float angle = static_cast<float>(angleDegrees * 0.017453292519943295);
  const int w = base.data->GetWidth();
  const int h = base.data->GetHeight();
  // scratch_ is created on demand when absent.
  if (!scratch_) scratch_ = std::make_unique<PXMemBitmap>();
  // scratch starts as a copy of base, then PXMaskRect with these arguments is applied over base's
  // size. After that, the mask is added in and top copied over, both rotated by the same angle.
  // Only then is the composite clipped and blitted to the surface with the caller's blend.
  PXCopyBitmap(scratch_.get(), base.data);
  PXMaskRect(scratch_.get(), 0, 0, w, h, 0x00FFFFFF, 0);
  // Odd widths shift the rotation by half a pixel in x. For example, w 51 gives -0.5 and w 50
  // gives 0.
  const float offsetX = w % 2 != 0 ? -0.5f : 0.0f;
  const auto fw = static_cast<float>(w);
  const auto fh = static_cast<float>(h);
  PXRotatedBlit(scratch_.get(), mask.data, 0, 0, w, h, 0.0f, 0.0f, fw, fh, angle, true, 1.0f,
                PX_COMBINE_ADD | PX_SAMPLE_BILINEAR | PX_SOURCE_ALPHA, offsetX, 0.0f);
  PXRotatedBlit(scratch_.get(), top.data, 0, 0, w, h, 0.0f, 0.0f, fw, fh, angle, true, 1.0f,
                PX_COMBINE_COPY | PX_SAMPLE_BILINEAR | PX_SOURCE_ALPHA, offsetX, 0.0f);
  // The destination takes base's size at (x,y) and is clipped like BlitBitmap. The composite is
  // built even when nothing of it is visible.
  const IRectangle dest{x, y, x + w, y + h};
  const IRectangle clip = dest.Intersect(DrawRect());
  if (clip.IsEmpty()) return true;
  PXBlit(surface_.get(), scratch_.get(), clip.left, clip.top, clip.left - x, clip.top - y,
         clip.Width(), clip.Height(), spec.weight, BlockMode(spec));
  return true;
}

bool IEditorRaster::BlendPoint(const IPixelColor& colour, float x, float y,
                               const IBlendSpec* blend) {
  int px = 0;
  int py = 0;
  // Adding 0.5 before truncating rounds non-negative coordinates to nearest: 3.6 gives 4 and 3.4
  // gives 3. Negative values truncate toward zero, so -0.7 gives 0. A NaN skips the point.
  if (!TruncateCoordinate(x + 0.5f, &px) || !TruncateCoordinate(y + 0.5f, &py)) return true;
  const IBlendSpec& spec = Resolve(blend);
  PXPutPixel(surface_.get(), px, py, colour.Word(), spec.weight, PointMode(spec));
  return true;
}

bool IEditorRaster::WritePixel(const IPixelColor& colour, int x, int y) {
  // Bounds are checked against the surface's own size. The index uses the row span, which may
  // exceed the width.
  if (!surface_ || x < 0 || y < 0 || x >= surface_->GetWidth() || y >= surface_->GetHeight()) {
    return true;
  }
  surface_->GetPixels()[static_cast<size_t>(y) * surface_->GetRowSpan() + x] = colour.Word();
  return true;
}

bool IEditorRaster::DrawLineSegment(const IPixelColor& colour, float x1, float y1, float x2,
                                    float y2, const IBlendSpec* blend, bool antialias) {
  int ix1 = 0, iy1 = 0, ix2 = 0, iy2 = 0;
  // Endpoints are truncated, not rounded as in BlendPoint. Any NaN endpoint drops the whole line.
  if (!TruncateCoordinate(x1, &ix1) || !TruncateCoordinate(y1, &iy1) ||
      !TruncateCoordinate(x2, &ix2) || !TruncateCoordinate(y2, &iy2)) {
    return true;
  }
  const IBlendSpec& spec = Resolve(blend);
  PXLine(surface_.get(), ix1, iy1, ix2, iy2, colour.Word(), spec.weight, BlockMode(spec),
         antialias);
  return true;
}

bool IEditorRaster::DrawArcSegment(const IPixelColor& colour, float centreX, float centreY,
                                   float radius, float angle1, float angle2,
                                   const IBlendSpec* blend, bool antialias) {
  // Arcs and circles take float geometry directly. Arcs use PointMode while circles use BlockMode.
  const IBlendSpec& spec = Resolve(blend);
  PXArc(surface_.get(), centreX, centreY, radius, angle1, angle2, colour.Word(), spec.weight,
        PointMode(spec), antialias);
  return true;
}

bool IEditorRaster::DrawCircleOutline(const IPixelColor& colour, float centreX, float centreY,
                                      float radius, const IBlendSpec* blend, bool antialias) {
  const IBlendSpec& spec = Resolve(blend);
  PXCircle(surface_.get(), centreX, centreY, radius, colour.Word(), spec.weight, BlockMode(spec),
           antialias);
  return true;
}

bool IEditorRaster::FillRectangle(const IPixelColor& colour, const IRectangle& rect,
                                  const IBlendSpec* blend) {
  const IBlendSpec& spec = Resolve(blend);
  PXFillRect(surface_.get(), rect.left, rect.top, rect.Width(), rect.Height(), colour.Word(),
             spec.weight, BlockMode(spec));
  return true;
}

IPixelColor IEditorRaster::ReadPixel(int x, int y) {
  return IPixelColor::FromWord(PXGetPixel(surface_.get(), x, y));
}

uint32_t* IEditorRaster::SurfaceBits() {
  return surface_ ? surface_->GetPixels() : nullptr;
}

void IEditorRaster::ResizeEditor(int width, int height) {
  IEditorBase::ResizeEditor(width, height);
  // The base class resizes first. Before CreateDrawSurface only the editor size changes.
  if (surface_) surface_->Resize(width, height);
}

IBitmapRef IEditorRaster::LoadBitmapResource(int resourceId, const char* name, int frames) {
  BitmapCache& cache = BitmapCache::Instance();
  // The cache is looked up by resource id first, so each image is decoded once per process. A
  // failed Append is treated like a missing image.
  PXBitmap* bitmap = cache.Find(resourceId);
  if (!bitmap) {
    bitmap = DecodeModuleImage(resourceId, name);
    if (bitmap && !cache.Append(resourceId, bitmap)) bitmap = nullptr;
  }
  return RefTo(bitmap, frames);
}

IBitmapRef IEditorRaster::ScaledCopy(const IBitmapRef& bitmap, int width, int height) {
  // The copy has the requested size even for a null source. The whole source is scaled bilinearly
  // onto the whole copy, so 100×40 to 50×20 halves each axis. The frame count carries over.
  auto* copy = new PXMemBitmap(width, height);
  if (bitmap.data) {
    PXScaledBlit(copy, bitmap.data, 0, 0, width, height, 0.0f, 0.0f,
                 static_cast<float>(bitmap.data->GetWidth()),
                 static_cast<float>(bitmap.data->GetHeight()), 1.0f,
                 PX_COMBINE_COPY | PX_SAMPLE_BILINEAR);
  }
  return KeepCopy(copy, bitmap.frames);
}

IBitmapRef IEditorRaster::CroppedCopy(const IBitmapRef& bitmap, const IRectangle& rect) {
  // The copy takes rect's size, read from rect.left and rect.top in the source. The frame count
  // carries over.
  const int w = rect.Width();
  const int h = rect.Height();
  auto* copy = new PXMemBitmap(w, h);
  PXBlit(copy, bitmap.data, 0, 0, rect.left, rect.top, w, h, 1.0f, PX_COMBINE_COPY);
  return KeepCopy(copy, bitmap.frames);
}

bool IEditorRaster::DrawVerticalSpan(const IPixelColor& colour, int x, int y1, int y2) {
  if (!surface_ || Width() <= 0 || Height() <= 0) return true;
  // Each coordinate is clamped into the editor. For example, y1 -5 and y2 500 on a 300-high editor
  // give 0..299. If y1 exceeds y2 after clamping, the loop draws nothing.
  x = std::clamp(x, 0, Width() - 1);
  y1 = std::clamp(y1, 0, Height() - 1);
  y2 = std::clamp(y2, 0, Height() - 1);
  // The editor size may exceed a surface that could not be allocated.
  if (x >= surface_->GetWidth() || y2 >= surface_->GetHeight()) return true;
  uint32_t* pixels = surface_->GetPixels();
  const size_t span = static_cast<size_t>(surface_->GetRowSpan());
  // Each pixel sits at row times row span plus column.
  for (int y = y1; y <= y2; ++y) pixels[y * span + x] = colour.Word();
  return true;
}

bool IEditorRaster::DrawHorizontalSpan(const IPixelColor& colour, int y, int x1, int x2) {
  if (!surface_ || Width() <= 0 || Height() <= 0) return true;
  // Coordinates are clamped as in DrawVerticalSpan. x1 greater than x2 draws nothing.
  y = std::clamp(y, 0, Height() - 1);
  x1 = std::clamp(x1, 0, Width() - 1);
  x2 = std::clamp(x2, 0, Width() - 1);
  if (y >= surface_->GetHeight() || x2 >= surface_->GetWidth()) return true;
  uint32_t* row = surface_->GetPixels() + static_cast<size_t>(y) * surface_->GetRowSpan();
  for (int x = x1; x <= x2; ++x) row[x] = colour.Word();
  return true;
}

void IEditorRaster::RetainInCache(PXBitmap* bitmap) {
  // Bitmaps retained here are tagged kNoResource, as the scaled and cropped copies are.
  BitmapCache::Instance().Append(BitmapCache::kNoResource, bitmap);
}

void IEditorRaster::ReleaseFromCache(PXBitmap* bitmap) {
  BitmapCache::Instance().Remove(bitmap);
}

PXBitmap* IEditorRaster::DecodeModuleImage(int resourceId, const char* name) {
  // A null name gives a null bitmap, which LoadBitmapResource treats as a missing image. Any other
  // extension, such as "a.gif", also gives null.
  if (!name) return nullptr;
  const char* extension = ImageExtension(name);
  if (EqualsIgnoringCase(extension, "png")) return PXLoadPNG(module_, resourceId);
  if (EqualsIgnoringCase(extension, "jpg") || EqualsIgnoringCase(extension, "jpeg")) {
    return PXLoadJPEG(module_, resourceId);
  }
  return nullptr;
}
