/*
 * Turns colour words into packed 8-bit RGB rows and writes them as a PNG through libpng.
 * WriteSnapshotPng checks the sizes, builds the byte buffer and one row pointer per line, then
 * opens the file. WriteRows owns the libpng structures and their setjmp error path, and the file
 * is closed whatever WriteRows reports.
 */
#include "tools/snapshot/SnapshotPng.h"

#include <png.h>

#include <cstdio>

namespace {

// Kept free of C++ objects: libpng leaves through longjmp on errors.
bool WriteRows(FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Any libpng error later in this function jumps back here, and the function frees both
  // structures and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Three 8-bit channels with no interlace, matching the three bytes per pixel packed in rgb.
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSnapshotPng(const char* path, int width, int height,
                      const std::vector<uint32_t>& pixels) {
  // For example, a 400 x 300 picture needs exactly 120000 words.
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
    return false;
  }
  std::vector<png_byte> rgb(pixels.size() * 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    // Bits 16 to 23 give red, 8 to 15 green and 0 to 7 blue, and the top byte is dropped:
    // 0xFF336699 gives 0x33, 0x66, 0x99.
    rgb[3 * i] = static_cast<png_byte>(pixels[i] >> 16);
    rgb[3 * i + 1] = static_cast<png_byte>(pixels[i] >> 8);
    rgb[3 * i + 2] = static_cast<png_byte>(pixels[i]);
  }
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) rows[y] = &rgb[static_cast<size_t>(y) * width * 3];
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = WriteRows(file, width, height, rows.data());
  // Closing runs even after a failed write; a failing close also yields false.
  return std::fclose(file) == 0 && written;
}
