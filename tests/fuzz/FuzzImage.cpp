// PNG or JPEG bytes decoded from memory (which, the build decides), with and
// without a destination bitmap; every row of a decoded image must be memory
// the bitmap owns.

#include <sanitizer/asan_interface.h>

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

// A few hundred bytes can declare an image of hundreds of megapixels, which
// the decoders accept and then fill row by row, pixel by pixel: the same code
// at a thousandth of the speed. Such inputs are passed over here; the product
// keeps its own limits. Past a 32-bit pixel count (refused at once) they are
// kept.
constexpr uint64_t kLargestPixels = 1u << 16;

uint64_t BigEndian(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

bool IsSlowSize(uint64_t width, uint64_t height) {
  const uint64_t pixels = width * height;
  return pixels > kLargestPixels && width <= 0x7FFFFFFF && height <= 0x7FFFFFFF &&
         pixels <= 0xFFFFFFFFu;
}

// Every place the bytes could declare a size, wherever the decoder might find
// it: each "IHDR" for PNG, each start-of-frame marker for JPEG.
bool DeclaresSlowImage(const uint8_t* data, size_t size) {
#if defined(CORVALENT_FUZZ_PNG)
  for (size_t at = 0; at + 12 <= size; ++at) {
    if (data[at] == 'I' && data[at + 1] == 'H' && data[at + 2] == 'D' && data[at + 3] == 'R' &&
        IsSlowSize(BigEndian(data + at + 4, 4), BigEndian(data + at + 8, 4))) {
      return true;
    }
  }
#else
  for (size_t at = 0; at + 9 <= size; ++at) {
    const uint8_t marker = data[at + 1];
    const bool startOfFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (data[at] == 0xFF && startOfFrame &&
        IsSlowSize(BigEndian(data + at + 7, 2), BigEndian(data + at + 5, 2))) {
      return true;
    }
  }
#endif
  return false;
}

// One check per row rather than a read per pixel, which under coverage
// instrumentation cost more than the decoding.
void CheckEveryRow(PXBitmap& bitmap) {
  const uint32_t* pixels = bitmap.GetPixels();
  if (!pixels || bitmap.GetRowSpan() < bitmap.GetWidth()) __builtin_trap();
  const size_t rowBytes = static_cast<size_t>(bitmap.GetWidth()) * sizeof(uint32_t);
  for (int y = 0; y < bitmap.GetHeight(); ++y) {
    const uint32_t* row = pixels + static_cast<size_t>(y) * bitmap.GetRowSpan();
    if (__asan_region_is_poisoned(const_cast<uint32_t*>(row), rowBytes)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (DeclaresSlowImage(data, size)) return 0;
  std::unique_ptr<PXBitmap> fresh(LOAD(data, size));
  if (fresh) CheckEveryRow(*fresh);
  PXMemBitmap dest;
  if (PXBitmap* into = LOAD(data, size, &dest)) {
    if (into != &dest) __builtin_trap();
    CheckEveryRow(dest);
  }
  return 0;
}
