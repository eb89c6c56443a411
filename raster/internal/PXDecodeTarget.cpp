/*
 * Sizes the caller's bitmap or creates one before a decode, and on failure deletes only a bitmap
 * it created; a supplied bitmap is left to its owner.
 */
#include "raster/internal/PXDecodeTarget.h"

#include <new>

bool PXPrepareDecodeTarget(PXDecodeTarget* target, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (target->supplied) {
    target->supplied->Resize(width, height);
    target->bitmap = target->supplied;
  } else {
    target->created = new (std::nothrow) PXMemBitmap(width, height);
    target->bitmap = target->created;
  }
  PXBitmap* b = target->bitmap;
  // Resize and nothrow allocation can fail silently, so the bitmap itself is checked for pixels
  // and the exact size.
  return b && b->GetPixels() && b->GetWidth() == width && b->GetHeight() == height &&
         b->GetRowSpan() >= width;
}

PXBitmap* PXFinishDecodeTarget(PXDecodeTarget* target, bool decoded) {
  if (decoded) return target->bitmap;
  delete target->created;
  // Cleared so that a repeated finish cannot delete it twice.
  target->created = nullptr;
  return nullptr;
}
