// Audio files as the render host reads its input: the bytes are the file,
// named ".wav" and opened through the host's reader (libsndfile goes by the
// contents, so every container it knows is reached), then read through a
// block at a time the way a render does. A file is refused with a reason or
// gives a format a render can use; no read may write past the frames it was
// asked for; and every block must hold the frames and the very bits that
// libsndfile's own float reading gives, which the host's faster 16-bit path
// promises.

#include <sndfile.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/fuzz/ScratchFile.h"
#include "tools/AudioStream.h"

namespace {

constexpr long long kBlockFrames = 256;
// Past the frames asked for, a pattern no read may touch.
constexpr size_t kGuardFloats = 64;
constexpr uint8_t kGuardByte = 0xA5;
// A short input can declare hours of audio; the reader is exercised long
// before that.
constexpr long long kMostFrames = 1 << 20;

bool GuardIntact(const std::vector<float>& buffer, size_t used) {
  const auto* guard = reinterpret_cast<const uint8_t*>(buffer.data() + used);
  for (size_t i = 0; i < kGuardFloats * sizeof(float); ++i) {
    if (guard[i] != kGuardByte) return false;
  }
  return true;
}

// The same file through libsndfile alone, as the reference.
class Reference {
 public:
  explicit Reference(const std::string& path) : file_(sf_open(path.c_str(), SFM_READ, &info_)) {}
  ~Reference() {
    if (file_) sf_close(file_);
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  int Channels() const { return file_ ? info_.channels : 0; }
  sf_count_t Read(float* interleaved, sf_count_t frames) {
    return sf_readf_float(file_, interleaved, frames);
  }

 private:
  SF_INFO info_{};
  SNDFILE* file_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const ScratchFile file("input.wav");
  file.Write(data, size);
  std::string error;
  std::unique_ptr<render::AudioReader> reader =
      render::OpenAudioReader(file.Path(), render::RawFormat{}, error);
  if (!reader) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  const render::StreamFormat format = reader->Format();
  if (format.channels < 1 || !(format.sampleRate > 0.0) || format.frames < 0) __builtin_trap();
  Reference reference(file.Path());
  if (reference.Channels() != format.channels) __builtin_trap();

  const size_t used = static_cast<size_t>(kBlockFrames) * static_cast<size_t>(format.channels);
  std::vector<float> buffer(used + kGuardFloats);
  std::vector<float> expected(used);
  std::memset(buffer.data() + used, kGuardByte, kGuardFloats * sizeof(float));
  for (long long total = 0; total < kMostFrames;) {
    const long long n = reader->Read(buffer.data(), kBlockFrames, error);
    if (n < -1 || n > kBlockFrames || (n == -1 && error.empty())) __builtin_trap();
    if (!GuardIntact(buffer, used)) __builtin_trap();
    if (n < 0) break;
    const sf_count_t want = reference.Read(expected.data(), kBlockFrames);
    const size_t samples = static_cast<size_t>(n) * static_cast<size_t>(format.channels);
    if (want != n || std::memcmp(buffer.data(), expected.data(), samples * sizeof(float)) != 0) {
      __builtin_trap();
    }
    if (n == 0) break;
    total += n;
  }
  return 0;
}
