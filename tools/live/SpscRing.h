#pragma once
// A fixed ring of trivially copyable items between one producer thread and
// one consumer thread: neither side waits, and nothing is allocated after
// construction.

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace live {

template <typename T>
class SpscRing {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  explicit SpscRing(size_t capacity) : slots_(std::bit_ceil(std::max<size_t>(capacity, 2))) {}

  // Producer: all count items, or none when they do not fit.
  bool Push(const T* items, size_t count) {
    const size_t head = head_.load(std::memory_order_relaxed);
    const size_t tail = tail_.load(std::memory_order_acquire);
    if (slots_.size() - (head - tail) < count) return false;
    for (size_t i = 0; i < count; ++i) slots_[(head + i) & (slots_.size() - 1)] = items[i];
    head_.store(head + count, std::memory_order_release);
    return true;
  }
  bool Push(const T& item) { return Push(&item, 1); }

  // Consumer: up to count items; how many were taken.
  size_t Pop(T* items, size_t count) {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    const size_t head = head_.load(std::memory_order_acquire);
    const size_t taken = std::min(count, head - tail);
    for (size_t i = 0; i < taken; ++i) items[i] = slots_[(tail + i) & (slots_.size() - 1)];
    tail_.store(tail + taken, std::memory_order_release);
    return taken;
  }
  bool Pop(T& item) { return Pop(&item, 1) == 1; }

 private:
  std::vector<T> slots_;
  alignas(64) std::atomic<size_t> head_{0};  // written by the producer only
  alignas(64) std::atomic<size_t> tail_{0};  // written by the consumer only
};

}  // namespace live
