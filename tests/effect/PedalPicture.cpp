/*
 * Builds the picture the pedal editor is expected to draw. Layers turns a PedalFrames choice into
 * an ordered list of strip placements. ComposePedal then loads each strip's PNG from the module,
 * works out the chosen frame's rows, clips it to the canvas and blends it onto a zeroed bitmap in
 * list order.
 */
#include "tests/effect/PedalPicture.h"

#include <algorithm>
#include <memory>

#include "framework/os/Module.h"
#include "raster/PXBlit.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXMemBitmap.h"
#include "raster/PXMode.h"
#include "raster/PXResources.h"

namespace {

// One frame of one strip at its place in the editor, as the artwork means it.
struct Placed {
  int resourceId;
  int frames;
  int x;
  int y;
  int frame;
};

// Later entries are drawn over earlier ones, so the background must come first and the credits,
// when shown, last.
std::vector<Placed> Layers(const PedalFrames& f) {
  std::vector<Placed> layers = {
      {100, 1, 0, 0, 1},
      {101, 2, 289, 244, f.driveSwitch},
      {101, 2, 205, 244, f.pitchSwitch},
      {103, 65, 188, 37, f.level},
      {103, 65, 301, 37, f.drive},
      {103, 65, 244, 37, f.tone},
      {104, 65, 244, 102, f.mode},
      {102, 8, -5, 1, f.pedal},
      {106, 2, 305, 229, f.driveOn ? 2 : 1},
      {106, 2, 221, 229, f.pitchOn ? 2 : 1},
  };
  // There are fourteen lights, seven per column, and mode / 7 picks the column: mode 8 sits at
  // left 284, top 110.
  for (int mode = 0; mode < 14; ++mode) {
    layers.push_back(
        {106, 2, kModeLightLefts[mode / 7], kModeLightTops[mode], mode == f.litMode ? 2 : 1});
  }
  if (f.credits) layers.push_back({105, 1, 183, 78, 1});
  return layers;
}

}  // namespace

std::vector<uint32_t> ComposePedal(const PedalFrames& frames) {
  PXMemBitmap picture(kPedalWidth, kPedalHeight);
  // Zeroed so that pixels no layer covers have a known value.
  std::fill(picture.GetPixels(), picture.GetPixels() + kPedalWidth * kPedalHeight, 0u);
  for (const Placed& p : Layers(frames)) {
    std::unique_ptr<PXBitmap> strip(PXLoadPNG(ModuleHandle(), p.resourceId));
    if (!strip) continue;
    // A strip stacks its frames vertically, so frame n (1-based) starts at row frameHeight × (n −
    // 1).
    const int frameHeight = strip->GetHeight() / p.frames;
    // Clipping to the canvas: the pedal strip at x = −5 starts drawing at column 0, and its source
    // column moves on by 5 to match.
    const int left = std::max(p.x, 0);
    const int top = std::max(p.y, 0);
    const int right = std::min(p.x + strip->GetWidth(), kPedalWidth);
    const int bottom = std::min(p.y + frameHeight, kPedalHeight);
    // Only resource 100, the background, is copied outright; every other strip blends through its
    // own alpha.
    PXBlit(&picture, strip.get(), left, top, left - p.x, frameHeight * (p.frame - 1) + top - p.y,
           right - left, bottom - top, 1.0f,
           p.resourceId == 100 ? PX_COMBINE_COPY : PX_COMBINE_COPY | PX_SOURCE_ALPHA);
  }
  return std::vector<uint32_t>(picture.GetPixels(),
                               picture.GetPixels() + kPedalWidth * kPedalHeight);
}
