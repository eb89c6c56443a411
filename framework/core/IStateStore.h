#pragma once

#include <cstdint>

#include "framework/core/IStateChunk.h"

// The two state blocks a plug-in exchanges with its host, the bank and the
// program: the store owns their bytes, which stay lent to the host until its
// next request, and reads and writes the block header. What goes between
// header and end is the plug-in's (SaveState / LoadState).
class IStateStore {
 public:
  IStateStore() = default;
  IStateStore(const IStateStore&) = delete;
  IStateStore& operator=(const IStateStore&) = delete;

  // The bank or program block emptied down to a fresh header; null when the
  // header cannot be written.
  IStateChunk* BeginBlock(bool bank);
  // A copy of the host's size bytes in the bank or program block; null (block
  // unchanged) when it cannot be taken. *startPosition is where the values
  // begin: after the header, 0 for a block without one, -1 for a header cut
  // short. *version is the header's format version, 0 without one.
  IStateChunk* ReceiveBlock(bool bank, const void* data, int size, int* startPosition,
                            int32_t* version);

 private:
  IStateChunk bankChunk_;
  IStateChunk programChunk_;
};
