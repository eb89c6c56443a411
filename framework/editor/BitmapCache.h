#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/os/PlugMutex.h"

class PXBitmap;

// The decoded images of the module, shared by every instance and editor and
// kept until the module is unloaded. Keys are resource ids, or kNoResource for
// copies. The lock is held only for a lookup, an append or a removal, never
// while decoding: two editors decoding the same image at once may both append,
// and the later record is simply never found.
class BitmapCache {
 public:
  static constexpr int kNoResource = -1;

  // The module's cache, created on first use.
  static BitmapCache& Instance();

  BitmapCache() = default;
  ~BitmapCache();
  BitmapCache(const BitmapCache&) = delete;
  BitmapCache& operator=(const BitmapCache&) = delete;

  // The first bitmap stored under key, or null.
  PXBitmap* Find(int key);
  // Takes ownership of bitmap (null is ignored); false when it could not be
  // kept, in which case it has been destroyed.
  bool Append(int key, PXBitmap* bitmap);
  // Removes and destroys the bitmap; one the cache does not hold is left alone.
  bool Remove(PXBitmap* bitmap);

  int Count();
  // Pixel memory held by the cached bitmaps, in bytes.
  int64_t PixelBytes();

 private:
  struct Record {
    int key;
    std::unique_ptr<PXBitmap> bitmap;
  };

  PlugMutex mutex_;
  std::vector<Record> records_;
};
