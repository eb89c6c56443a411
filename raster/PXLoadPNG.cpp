#include "raster/PXLoadPNG.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "raster/PXOpenFile.h"
#include "raster/internal/PXDecodeTarget.h"
#include "raster/internal/PXRows.h"

namespace {

struct MemoryReader {
  const uint8_t* cursor;
  uint32_t remaining;
};

// A read past the end is an error: serving zeros instead would let a chunk
// that claims two gigabytes keep the decoder skipping zeros for minutes.
void ReadFromMemory(png_structp png, png_bytep out, size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  const size_t take = std::min<size_t>(count, reader->remaining);
  std::memcpy(out, reader->cursor, take);
  reader->cursor += take;
  reader->remaining -= static_cast<uint32_t>(take);
  if (take < count) {
    std::memset(out + take, 0, count - take);
    png_error(png, "read past the end of the data");
  }
}

// Every kind of PNG comes out as 8-bit red, green, blue, alpha; SwapRedAndBlue
// then makes it blue, green, red, alpha.
void RequestRgbaLayout(png_structp png, png_infop info, int bitDepth, int colourType) {
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (transparency) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_strip_16(png);
  if (bitDepth < 8) png_set_packing(png);
  if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
}

// One pass over whole rows costs a fraction of libpng's per-pixel swap.
void SwapRedAndBlue(png_bytep* rows, png_uint_32 height, png_uint_32 width) {
  for (png_uint_32 y = 0; y < height; ++y) {
    uint8_t* pixel = rows[y];
    for (png_uint_32 x = 0; x < width; ++x, pixel += 4) {
      uint32_t word;
      std::memcpy(&word, pixel, 4);
      if constexpr (std::endian::native == std::endian::little) {
        word = (word & 0xFF00FF00u) | ((word >> 16) & 0xFFu) | ((word & 0xFFu) << 16);
      } else {
        word = (word & 0x00FF00FFu) | ((word >> 16) & 0xFF00u) | ((word & 0xFF00u) << 16);
      }
      std::memcpy(pixel, &word, 4);
    }
  }
}

// libpng reports errors by longjmp to here: this frame holds no object with a
// destructor, and the row table lives in `rows` for the caller to free.
bool ReadImage(png_structp png, png_infop info, PXDecodeTarget* target, png_bytep** rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colourType = 0;
  png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, nullptr, nullptr, nullptr);
  RequestRgbaLayout(png, info, bitDepth, colourType);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) return false;
  if (width > 0x7FFFFFFF || height > 0x7FFFFFFF) return false;
  if (!PXPrepareDecodeTarget(target, static_cast<int>(width), static_cast<int>(height))) {
    return false;
  }
  const PXRows bitmapRows = PXRowsOf(*target->bitmap);
  *rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!*rows) return false;
  for (png_uint_32 i = 0; i < height; ++i) {
    (*rows)[i] = reinterpret_cast<png_bytep>(bitmapRows.Row(static_cast<int>(i)));
  }
  png_read_image(png, *rows);
  SwapRedAndBlue(*rows, height, width);
  return true;
}

// Whether the checksums of the data are verified. The module's own images
// are part of its loaded code, checked as much as that is; verifying them
// cost a third of decoding them.
enum class Checksums { kVerify, kSkip };

// Memory input when `file` is null.
PXBitmap* Decode(MemoryReader* memory, std::FILE* file, PXBitmap* dest, Checksums checksums) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  if (checksums == Checksums::kSkip) {
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
  }
  if (file) {
    png_init_io(png, file);
  } else {
    png_set_read_fn(png, memory, ReadFromMemory);
  }
  PXDecodeTarget target;
  target.supplied = dest;
  png_bytep* rows = nullptr;
  const bool decoded = ReadImage(png, info, &target, &rows);
  png_destroy_read_struct(&png, &info, nullptr);
  std::free(rows);
  return PXFinishDecodeTarget(&target, decoded);
}

}  // namespace

namespace {

PXBitmap* DecodeMemory(const uint8_t* data, size_t size, PXBitmap* dest, Checksums checksums) {
  if (!data || size <= 7 || size > 0xFFFFFFFFu) return nullptr;
  if (png_sig_cmp(data, 0, 8) != 0) return nullptr;
  MemoryReader reader{data, static_cast<uint32_t>(size)};
  return Decode(&reader, nullptr, dest, checksums);
}

}  // namespace

PXBitmap* PXLoadPNGFromMemory(const uint8_t* data, size_t size, PXBitmap* dest) {
  return DecodeMemory(data, size, dest, Checksums::kVerify);
}

PXBitmap* PXLoadPNG(PXModuleHandle module, int resourceId, PXBitmap* dest) {
  const uint8_t* data = nullptr;
  size_t size = 0;
  if (!PXFindResource(module, "PNG", resourceId, &data, &size)) return nullptr;
  return DecodeMemory(data, size, dest, Checksums::kSkip);
}

PXBitmap* PXLoadPNG(const char* fileName, PXBitmap* dest) {
  std::FILE* file = PXOpenFileForReading(fileName);
  if (!file) return nullptr;
  PXBitmap* result = Decode(nullptr, file, dest, Checksums::kVerify);
  std::fclose(file);
  return result;
}
