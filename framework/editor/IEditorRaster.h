#pragma once

#include <memory>

#include "framework/editor/IEditorBase.h"
#include "raster/PXResources.h"

class PXMemBitmap;
class PXSysBitmap;

// The editor's drawing back end on the raster library: the off-screen surface
// every control draws into, the drawing primitives, the blend mapping and the
// images, decoded once per process into BitmapCache. A window half derives
// from it and presents the surface.
//
// Drawing runs on the window's thread and takes no lock. Before
// CreateDrawSurface every primitive draws nothing.
class IEditorRaster : public IEditorBase {
 public:
  IEditorRaster(IProcessorBase* plug, int width, int height, int frameRate);
  ~IEditorRaster() override;

  void CreateDrawSurface() override;
  bool BlitBitmap(const IBitmapRef& bitmap, const IRectangle& destRect, int srcX, int srcY,
                  const IBlendSpec* blend) override;
  bool BlitRotated(const IBitmapRef& bitmap, int centreX, int centreY, double angleRadians,
                   int centreOffsetY, const IBlendSpec* blend) override;
  bool BlitRotatedMasked(const IBitmapRef& base, const IBitmapRef& mask, const IBitmapRef& top,
                         int x, int y, double angleDegrees, const IBlendSpec* blend) override;
  bool BlendPoint(const IPixelColor& colour, float x, float y, const IBlendSpec* blend) override;
  // Points outside the surface are not written.
  bool WritePixel(const IPixelColor& colour, int x, int y) override;
  bool DrawLineSegment(const IPixelColor& colour, float x1, float y1, float x2, float y2,
                       const IBlendSpec* blend, bool antialias) override;
  bool DrawArcSegment(const IPixelColor& colour, float centreX, float centreY, float radius,
                      float angle1, float angle2, const IBlendSpec* blend, bool antialias) override;
  bool DrawCircleOutline(const IPixelColor& colour, float centreX, float centreY, float radius,
                         const IBlendSpec* blend, bool antialias) override;
  bool FillRectangle(const IPixelColor& colour, const IRectangle& rect,
                     const IBlendSpec* blend) override;
  IPixelColor ReadPixel(int x, int y) override;
  uint32_t* SurfaceBits() override;
  void ResizeEditor(int width, int height) override;
  // A missing or undecodable image gives a ref with a null bitmap, which
  // draws nothing; it is not cached, so every editor tries again.
  IBitmapRef LoadBitmapResource(int resourceId, const char* name, int frames) override;
  IBitmapRef ScaledCopy(const IBitmapRef& bitmap, int width, int height) override;
  IBitmapRef CroppedCopy(const IBitmapRef& bitmap, const IRectangle& rect) override;
  bool DrawVerticalSpan(const IPixelColor& colour, int x, int y1, int y2) override;
  bool DrawHorizontalSpan(const IPixelColor& colour, int y, int x1, int x2) override;
  void RetainInCache(PXBitmap* bitmap) override;
  void ReleaseFromCache(PXBitmap* bitmap) override;
  // Decodes the module's image resource id with the decoder the name's
  // extension chooses ("png", "jpg" or "jpeg", any case). Null when it is
  // missing, broken or of another kind. The caller owns the result.
  virtual PXBitmap* DecodeModuleImage(int resourceId, const char* name);

  // The module whose resources hold the images; the module containing this
  // code unless set.
  void SetModuleInstance(PXModuleHandle module) { module_ = module; }
  PXModuleHandle ModuleInstance() const { return module_; }
  // The drawing surface, null before CreateDrawSurface.
  PXSysBitmap* Surface() const { return surface_.get(); }

 private:
  std::unique_ptr<PXSysBitmap> surface_;
  std::unique_ptr<PXMemBitmap> scratch_;
  PXModuleHandle module_;
};
