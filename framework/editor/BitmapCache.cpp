/*
 * Keeps one process-wide list of bitmaps, each under an int key and owned by the cache. Every
 * operation takes the cache's lock. Find lends a pointer the cache still owns. Append takes
 * ownership even when it fails. Remove finds a bitmap by identity and deletes it.
 */
#include "framework/editor/BitmapCache.h"

#include <new>

#include "raster/PXBitmap.h"

BitmapCache& BitmapCache::Instance() {
  static BitmapCache cache;
  return cache;
}

BitmapCache::~BitmapCache() = default;

PXBitmap* BitmapCache::Find(int key) {
  PlugLock lock(mutex_);
  // With duplicate keys, the record appended first is found.
  for (const Record& record : records_) {
    if (record.key == key) return record.bitmap.get();
  }
  return nullptr;
}

bool BitmapCache::Append(int key, PXBitmap* bitmap) {
  // Ownership is taken before any check, so a bitmap that is refused is deleted on every failing
  // path.
  std::unique_ptr<PXBitmap> owned(bitmap);
  if (!owned) return false;
  PlugLock lock(mutex_);
  try {
    records_.push_back({key, std::move(owned)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool BitmapCache::Remove(PXBitmap* bitmap) {
  std::unique_ptr<PXBitmap> removed;
  {
    PlugLock lock(mutex_);
    for (auto it = records_.begin(); it != records_.end(); ++it) {
      if (it->bitmap.get() != bitmap) continue;
      // Moved out so the bitmap's destructor runs after the lock is released.
      removed = std::move(it->bitmap);
      records_.erase(it);
      break;
    }
  }
  return removed != nullptr;
}

int BitmapCache::Count() {
  PlugLock lock(mutex_);
  return static_cast<int>(records_.size());
}

int64_t BitmapCache::PixelBytes() {
  PlugLock lock(mutex_);
  int64_t bytes = 0;
  for (const Record& record : records_) {
    // 4 bytes per pixel over row span times height; a span of 100 and a height of 50 give 20000.
    bytes += int64_t{4} * record.bitmap->GetRowSpan() * record.bitmap->GetHeight();
  }
  return bytes;
}
