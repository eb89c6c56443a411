#include "framework/core/MidiQueue.h"

namespace {

uint32_t PowerOfTwoAtLeast(int n) {
  uint32_t size = 1;
  while (size < static_cast<uint32_t>(n > 1 ? n : 1)) size <<= 1;
  return size;
}

}  // namespace

MidiQueue::MidiQueue(int capacity) {
  const uint32_t size = PowerOfTwoAtLeast(capacity);
  slots_ = std::make_unique<Slot[]>(size);
  mask_ = size - 1;
  for (uint32_t i = 0; i < size; ++i) slots_[i].sequence.store(i, std::memory_order_relaxed);
}

// Each slot's sequence says whose turn it is: equal to the position a pusher
// claims, it is free; one past it, it holds a message for the popper.
bool MidiQueue::Push(const MidiMessage& message) {
  uint32_t position = head_.load(std::memory_order_relaxed);
  for (;;) {
    Slot& slot = slots_[position & mask_];
    const uint32_t sequence = slot.sequence.load(std::memory_order_acquire);
    const auto lead = static_cast<int32_t>(sequence - position);
    if (lead == 0) {
      if (head_.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
        slot.message = message;
        slot.sequence.store(position + 1, std::memory_order_release);
        return true;
      }
    } else if (lead < 0) {
      return false;  // full
    } else {
      position = head_.load(std::memory_order_relaxed);
    }
  }
}

bool MidiQueue::Pop(MidiMessage* message) {
  Slot& slot = slots_[tail_ & mask_];
  if (slot.sequence.load(std::memory_order_acquire) != tail_ + 1) return false;
  *message = slot.message;
  slot.sequence.store(tail_ + mask_ + 1, std::memory_order_release);
  ++tail_;
  return true;
}
