#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/MidiMessage.h"

// MIDI messages handed to the audio thread: any number of threads push, the
// audio thread pops, and neither ever waits or allocates. The ring is made
// once; when it is full a push is refused. A message whose push is still in
// flight when the audio thread looks is taken at its next look.
class MidiQueue {
 public:
  // capacity is rounded up to a power of two.
  explicit MidiQueue(int capacity);

  bool Push(const MidiMessage& message);
  // False when nothing (ready) is waiting.
  bool Pop(MidiMessage* message);

 private:
  struct Slot {
    std::atomic<uint32_t> sequence{0};
    MidiMessage message;
  };

  std::unique_ptr<Slot[]> slots_;
  uint32_t mask_;
  std::atomic<uint32_t> head_{0};  // the next slot to fill
  uint32_t tail_ = 0;              // the next slot to take (audio thread only)
};
