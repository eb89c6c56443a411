#pragma once

// The destination block of a scaled or rotated copy and the steps both take
// before sampling: mirroring on negative sizes and clipping to the bitmap.
// Internal.

#include <algorithm>
#include <cstdint>

#include "raster/internal/PXRows.h"

// 64-bit, so that no host-supplied position or size can overflow on the way.
struct PXDestBlock {
  int64_t x;
  int64_t y;
  int64_t width;
  int64_t height;
};

// A negative destination size asks for a mirrored copy: the block then starts
// that far earlier and the source rectangle is walked from its far edge.
inline void PXMirrorNegativeSizes(PXDestBlock* block, double* srcX, double* srcY, double* srcWidth,
                                  double* srcHeight) {
  if (block->width < 0) {
    block->x += block->width;
    block->width = -block->width;
    *srcX += *srcWidth;
    *srcWidth = -*srcWidth;
  }
  if (block->height < 0) {
    block->y += block->height;
    block->height = -block->height;
    *srcY += *srcHeight;
    *srcHeight = -*srcHeight;
  }
}

// Columns and rows cut from the left and top of a block; the caller moves its
// source walk past them, columns first.
struct PXClipCut {
  int64_t columns;
  int64_t rows;
};

// Clips a mirrored block to the destination rows. False when nothing is left.
inline bool PXClipToDest(PXDestBlock* block, const PXRows& to, PXClipCut* cut) {
  cut->columns = block->x < 0 ? -block->x : 0;
  cut->rows = block->y < 0 ? -block->y : 0;
  block->x += cut->columns;
  block->width -= cut->columns;
  block->y += cut->rows;
  block->height -= cut->rows;
  block->width = std::min<int64_t>(block->width, to.width - block->x);
  block->height = std::min<int64_t>(block->height, to.height - block->y);
  return block->width >= 1 && block->height >= 1;
}
