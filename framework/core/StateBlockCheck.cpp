/*
 * Decides whether a block holds a saved state: with the magic, it needs the exact header size, the
 * current format version and one double per parameter. Without the magic, it must be exactly those
 * doubles. Every value must be finite. The result is a fixed text naming the first problem, or
 * null.
 */
#include "framework/core/StateBlockCheck.h"

#include <cmath>
#include <cstring>

#include "framework/core/IStateChunk.h"

const char* StateBlockProblem(const void* data, int64_t size, int nValues) {
  if (!data || size <= 0 || nValues < 0) return "no state";
  const auto* bytes = static_cast<const unsigned char*>(data);
  const int64_t valueBytes = static_cast<int64_t>(sizeof(double)) * nValues;
  const int64_t magicSize = sizeof IStateChunk::kMagic;
  int64_t start = 0;
  if (size >= magicSize && std::memcmp(bytes, IStateChunk::kMagic, magicSize) == 0) {
    if (size < IStateChunk::kHeaderSize) return "the state's header is cut short";
    int32_t version = 0;
    std::memcpy(&version, bytes + magicSize, sizeof version);
    if (version != IStateChunk::kFormatVersion) return "the state's format version is unknown";
    // With 3 parameters, valueBytes is 24, so the block must be exactly kHeaderSize + 24 bytes.
    if (size != IStateChunk::kHeaderSize + valueBytes) {
      return "the state's size does not fit this plug-in's parameters";
    }
    start = IStateChunk::kHeaderSize;
  } else if (size != valueBytes) {
    return "not a state of this plug-in (no state header, nor one value per parameter)";
  }
  // Only the doubles after the header are checked, which also covers a block with no values at
  // all.
  for (int64_t at = start; at < size; at += sizeof(double)) {
    double value = 0.0;
    std::memcpy(&value, bytes + at, sizeof value);
    if (!std::isfinite(value)) return "a value in the state is not a finite number";
  }
  return nullptr;
}
