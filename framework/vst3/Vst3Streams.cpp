/*
 * Reads a host stream to its end in fixed pieces within a size limit, and writes a block in one
 * call that must take every byte.
 */
#include "framework/vst3/Vst3Streams.h"

bool ReadWholeStream(vst3::IBStream* stream, std::vector<char>& bytes, int maxBytes) {
  bytes.clear();
  if (stream == nullptr) return false;
  constexpr int kPiece = 4096;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + kPiece);
    vst3::int32 got = 0;
    const vst3::tresult result = stream->read(bytes.data() + had, kPiece, &got);
    // Counts outside 0 to 4096 are treated as nothing read.
    if (got < 0 || got > kPiece) got = 0;
    bytes.resize(had + static_cast<size_t>(got));
    // Some hosts answer a read at the end as a failure.
    if (result != vst3::kResultOk) return got == 0 && !bytes.empty();
    if (bytes.size() > static_cast<size_t>(maxBytes)) return false;
    // A short piece ends the stream: a 5000-byte stream takes reads of 4096 and 904 bytes.
    if (got < kPiece) return true;
  }
}

bool WriteWholeStream(vst3::IBStream* stream, const void* data, int size) {
  if (stream == nullptr || data == nullptr || size < 0) return false;
  vst3::int32 written = 0;
  const vst3::tresult result = stream->write(const_cast<void*>(data), size, &written);
  return result == vst3::kResultOk && written == size;
}
