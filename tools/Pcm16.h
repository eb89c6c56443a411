#pragma once
// 16-bit PCM samples to and from floats, with the values libsndfile gives for
// normalised floats and clipping on, so that files read or written through
// these conversions and raw I/O hold the same bytes as through its own.

#include <cstddef>
#include <cstdint>

namespace render {

// s / 32768. swapBytes: the samples are stored in the other byte order.
void Pcm16ToFloat(const std::int16_t* in, std::size_t count, bool swapBytes, float* out);

// Rounds x * 2^31 to the nearest integer (ties to even) and keeps its upper
// 16 bits; x at or above 1 gives 32767, NaN -32768.
void FloatToPcm16(const float* in, std::size_t count, bool swapBytes, std::int16_t* out);

}  // namespace render
