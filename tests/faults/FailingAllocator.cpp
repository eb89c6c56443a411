/*
 * Replaces the C allocation functions, through the __wrap_ and __real_ symbols, and the global new
 * and delete. This lets a test make one chosen allocation request fail and count the blocks still
 * live. Arm(n) sets a countdown that each request decrements. The request that takes it from 1 to
 * 0 is refused and sets fired. Granted non-null blocks raise the live count, and freeing or
 * deleting a non-null block lowers it.
 */
#include "tests/faults/FailingAllocator.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

extern "C" {
void* __real_malloc(size_t size);
void* __real_calloc(size_t count, size_t size);
void* __real_realloc(void* block, size_t size);
void __real_free(void* block);
}

namespace {

std::atomic<int64_t> countdown{0};
std::atomic<bool> fired{false};
std::atomic<int64_t> live{0};

// One allocation request: false when it is the armed one.
bool Granted() {
  // A zero or negative countdown means disarmed, and requests are granted without touching it.
  if (countdown.load(std::memory_order_relaxed) <= 0) return true;
  // fetch_sub returns the old value, so only the request that sees 1 fails. With n = 3 the third
  // request is refused, and later ones find 0.
  if (countdown.fetch_sub(1) != 1) return true;
  fired = true;
  return false;
}

void* Counted(void* block) {
  if (block) ++live;
  return block;
}

void Release(void* block) {
  if (!block) return;
  --live;
  __real_free(block);
}

}  // namespace

namespace failing_allocator {

void Arm(int64_t n) {
  // Arm(0) disarms but keeps fired, so Fired() can still report the last failure.
  if (n > 0) fired = false;
  countdown = n;
}

bool Fired() {
  return fired;
}

int64_t LiveBlocks() {
  return live;
}

}  // namespace failing_allocator

extern "C" {

void* __wrap_malloc(size_t size) {
  return Granted() ? Counted(__real_malloc(size)) : nullptr;
}

void* __wrap_calloc(size_t count, size_t size) {
  return Granted() ? Counted(__real_calloc(count, size)) : nullptr;
}

void* __wrap_realloc(void* block, size_t size) {
  if (!Granted()) return nullptr;
  // realloc of null acts as malloc, so its block is counted. Moving an existing block leaves the
  // count unchanged.
  if (!block) return Counted(__real_realloc(nullptr, size));
  void* moved = __real_realloc(block, size);
  // A null result for size zero is treated as the block having been freed.
  if (!moved && size == 0) --live;
  return moved;
}

void __wrap_free(void* block) {
  Release(block);
}

}  // extern "C"

void* operator new(size_t size) {
  // A zero size asks malloc for one byte, so a granted new returns a real block.
  void* block = Granted() ? Counted(__real_malloc(size ? size : 1)) : nullptr;
  if (!block) throw std::bad_alloc();
  return block;
}

void* operator new[](size_t size) {
  return operator new(size);
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Granted() ? Counted(__real_malloc(size ? size : 1)) : nullptr;
}

void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}

void operator delete(void* block) noexcept {
  Release(block);
}

void operator delete[](void* block) noexcept {
  Release(block);
}

void operator delete(void* block, size_t) noexcept {
  Release(block);
}

void operator delete[](void* block, size_t) noexcept {
  Release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
