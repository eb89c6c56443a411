/*
 * Fills and reads the host's two state blocks. BeginBlock rewrites the chosen block's header.
 * ReceiveBlock copies the host's bytes in and reads from the magic where the values start and
 * which format version the header carries.
 */
#include "framework/core/IStateStore.h"

#include <cstring>

IStateChunk* IStateStore::BeginBlock(bool bank) {
  IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
  chunk.WriteChunkHeader();
  // Anything but exactly the header's size means the header write failed, so the caller gets null.
  return chunk.Size() == IStateChunk::kHeaderSize ? &chunk : nullptr;
}

IStateChunk* IStateStore::ReceiveBlock(bool bank, const void* data, int size, int* startPosition,
                                       int32_t* version) {
  if (!data || size < 0) return nullptr;
  IStateChunk& chunk = bank ? bankChunk_ : programChunk_;
  if (!chunk.Assign(data, size)) return nullptr;
  *startPosition = 0;
  *version = 0;
  const auto* bytes = static_cast<const unsigned char*>(chunk.Data());
  const int32_t magicSize = sizeof IStateChunk::kMagic;
  // A block shorter than the magic, or not starting with it, is read from 0 as bare values,
  // version 0.
  if (size >= magicSize && std::memcmp(bytes, IStateChunk::kMagic, magicSize) == 0) {
    if (size >= IStateChunk::kHeaderSize) {
      std::memcpy(version, bytes + magicSize, sizeof *version);
      *startPosition = IStateChunk::kHeaderSize;
    } else {
      *startPosition = -1;
    }
  }
  return &chunk;
}
