/*
 * Builds PNG and JPEG files in memory with libpng and libjpeg. EncodePng sets the header from a
 * PngImage and adds PLTE and tRNS data when they are given. It then packs each row with PackRow
 * and writes through a callback that appends to a vector. EncodeJpeg encodes a uniform image at
 * quality 100 into libjpeg's memory buffer, then copies that buffer and frees it. WriteFile stores
 * the bytes, and ResourceImageSamples gives fixed RGBA samples.
 */
#include "tests/support/FixtureImages.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

void AppendToVector(png_structp png, png_bytep data, size_t length) {
  // The io pointer is the output vector given to png_set_write_fn, so each chunk libpng produces
  // is appended in order.
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// The output lives in memory, so there is nothing to flush.
void Flush(png_structp) {}

// Samples per pixel for a colour type: a palette pixel is a single index, and any type not listed
// (RGBA) counts as 4.
int ChannelsOf(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    default:
      return 4;
  }
}

// Packs samples big-endian at the bit depth, as PNG rows store them.
std::vector<uint8_t> PackRow(const PngImage& image, int y) {
  const int channels = ChannelsOf(image.colourType);
  // Row bytes are rounded up from bits. For example, width 3 in grey at depth 2 gives 6 bits, and
  // (6 + 7) / 8 makes 1 byte.
  const size_t bits = static_cast<size_t>(image.width) * channels * image.bitDepth;
  // The row starts at zero because samples below 8 bits are ORed into it.
  std::vector<uint8_t> row((bits + 7) / 8, 0);
  size_t bit = 0;
  for (int x = 0; x < image.width; ++x) {
    for (int v : image.samples(x, y)) {
      if (image.bitDepth == 16) {
        // A 16-bit sample is stored high byte first.
        row[bit / 8] = static_cast<uint8_t>(v >> 8);
        row[bit / 8 + 1] = static_cast<uint8_t>(v);
      } else if (image.bitDepth == 8) {
        row[bit / 8] = static_cast<uint8_t>(v);
      } else {
        // The first sample goes in the high bits. At depth 2 with bit = 2, the shift is 8 - 2 - 2
        // = 4, so the sample fills bits 5 and 4.
        const int shift = 8 - image.bitDepth - static_cast<int>(bit % 8);
        row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (v << shift));
      }
      bit += static_cast<size_t>(image.bitDepth);
    }
  }
  return row;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngImage& image) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, AppendToVector, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), image.bitDepth, image.colourType,
               image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (uint32_t c : image.palette) {
    // Splits 0xRRGGBB into its bytes; each cast keeps only the low 8 bits.
    palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_byte> alphas;
  png_color_16 key = {};
  // Palette images take one alpha per index. Other types take a single colour key: transparency[0]
  // for grey, or [0..2] for red, green and blue.
  if (!image.transparency.empty()) {
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
      for (int a : image.transparency) alphas.push_back(static_cast<png_byte>(a));
      png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
    } else {
      if (image.colourType == PNG_COLOR_TYPE_GRAY) {
        key.gray = static_cast<png_uint_16>(image.transparency[0]);
      } else {
        key.red = static_cast<png_uint_16>(image.transparency[0]);
        key.green = static_cast<png_uint_16>(image.transparency[1]);
        key.blue = static_cast<png_uint_16>(image.transparency[2]);
      }
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  // The rows must stay alive until png_write_png, and the pointers are taken only after every row
  // exists.
  std::vector<std::vector<uint8_t>> rows;
  std::vector<png_bytep> pointers;
  for (int y = 0; y < image.height; ++y) rows.push_back(PackRow(image, y));
  for (auto& r : rows) pointers.push_back(r.data());
  png_set_rows(png, info, pointers.data());
  // The rows are written as packed; libpng applies Adam7 interlacing from the full rows when the
  // header asks for it.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> EncodeJpeg(int width, int height, int components, uint8_t sample) {
  jpeg_compress_struct c;
  jpeg_error_mgr errors;
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = components;
  // 1 component means grey and 3 means RGB; every other count is treated as CMYK.
  c.in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 100, TRUE);
  jpeg_start_compress(&c, TRUE);
  // A single row, with every sample equal, is reused for each scanline.
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * components, sample);
  while (c.next_scanline < c.image_height) {
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&c, &pointer, 1);
  }
  jpeg_finish_compress(&c);
  // The compressed bytes are copied out before the buffer is freed.
  std::vector<uint8_t> out(buffer, buffer + size);
  jpeg_destroy_compress(&c);
  std::free(buffer);
  return out;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write; success needs a full write and a clean close.
  return std::fclose(file) == 0 && written;
}

std::vector<int> ResourceImageSamples(int x, int y) {
  // Each value is masked to 0..255. For example, pixel (2, 3) gives {12, 9, 5, 7}.
  return {(x * 6) & 255, (y * 3) & 255, (x + y) & 255, (x * y + 1) & 255};
}
