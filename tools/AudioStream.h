#pragma once
// Audio files read and written a block at a time, so that a render's memory
// does not grow with the file's length: every format libsndfile knows, and
// headerless little-endian float32 files (".raw", ".f32").

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace render {

enum class SampleBits { FollowInput, Pcm16, Pcm24, Pcm32, Float32 };

// Headerless files carry neither rate nor channel count; the caller supplies both.
struct RawFormat {
  double sampleRate = 48000.0;
  int channels = 2;
};

struct StreamFormat {
  double sampleRate = 48000.0;
  int channels = 0;
  long long frames = 0;
  SampleBits bits = SampleBits::Float32;
};

// Planar audio held whole: the demo riff.
struct AudioData {
  double sampleRate = 48000.0;
  std::vector<std::vector<float>> channels;

  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

class AudioReader {
 public:
  virtual ~AudioReader() = default;
  const StreamFormat& Format() const { return format_; }
  // Something about the file the user should hear of (bytes that make no
  // whole frame); empty when there is nothing.
  const std::string& Warning() const { return warning_; }
  void SetWarning(std::string warning) { warning_ = std::move(warning); }
  // Reads up to frames interleaved frames; the count read, 0 at the end, -1
  // with error on a read failure.
  virtual long long Read(float* interleaved, long long frames, std::string& error) = 0;

 protected:
  StreamFormat format_;
  std::string warning_;
};

class AudioWriter {
 public:
  virtual ~AudioWriter() = default;
  virtual bool Write(const float* interleaved, long long frames, std::string& error) = 0;
  // Completes the file (headers, buffers); false with error when it failed.
  virtual bool Finish(std::string& error) = 0;
};

// Null with error for a missing, unreadable or unusable file.
std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, const RawFormat& raw,
                                             std::string& error);
std::unique_ptr<AudioReader> MakeMemoryReader(AudioData audio);

// The container is chosen by namedPath's extension and the file written to
// descriptor (a temporary file), which the writer owns from then on, even
// when it fails. A format that cannot hold bits takes the nearest it can:
// FLAC holds no float (24 bits). Null with error for an unknown extension or
// a file that cannot be written.
std::unique_ptr<AudioWriter> CreateAudioWriter(int descriptor, const std::string& namedPath,
                                               double sampleRate, int channels, SampleBits bits,
                                               std::string& error);

// True when namedPath's extension names a format this build writes.
bool KnownOutputFormat(const std::string& namedPath, std::string& error);
// True for formats whose sample type is fixed (Ogg Vorbis, headerless float32).
bool FixedSampleFormat(const std::string& namedPath);
// The extensions of the formats this build reads and writes, as ".wav, .aiff
// or .raw": libsndfile may be built without the compressed ones.
std::string FormatList();

}  // namespace render
