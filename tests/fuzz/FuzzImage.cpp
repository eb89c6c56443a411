// PNG or JPEG bytes decoded from memory (which, the build decides), with and
// without a destination bitmap; every pixel of a decoded image is read.

#include <cstdint>
#include <memory>

#include "raster/PXLoadJPEG.h"
#include "raster/PXLoadPNG.h"
#include "raster/PXMemBitmap.h"

#if defined(CORVALENT_FUZZ_PNG)
#define LOAD PXLoadPNGFromMemory
#else
#define LOAD PXLoadJPEGFromMemory
#endif

namespace {

void ReadEveryPixel(PXBitmap& bitmap) {
  const uint32_t* pixels = bitmap.GetPixels();
  if (!pixels) __builtin_trap();
  uint32_t sum = 0;
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    for (int x = 0; x < bitmap.GetWidth(); ++x) sum += pixels[y * bitmap.GetRowSpan() + x];
  }
  volatile uint32_t sink = sum;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<PXBitmap> fresh(LOAD(data, size));
  if (fresh) ReadEveryPixel(*fresh);
  PXMemBitmap dest;
  if (PXBitmap* into = LOAD(data, size, &dest)) {
    if (into != &dest) __builtin_trap();
    ReadEveryPixel(dest);
  }
  return 0;
}
