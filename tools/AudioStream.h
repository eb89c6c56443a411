#pragma once
// Audio files read and written a block at a time, so that a render's memory
// does not grow with the file's length: every format libsndfile knows, and
// headerless little-endian float32 files (".raw", ".f32").

#include <memory>
#include <string>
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
  // Reads up to frames interleaved frames; the count read, 0 at the end, -1
  // with error on a read failure.
  virtual long long Read(float* interleaved, long long frames, std::string& error) = 0;

 protected:
  StreamFormat format_;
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

// The container is chosen by namedPath's extension and the file written at
// path (a temporary name). A format that cannot hold bits takes the nearest
// it can: headerless files are always float32, FLAC holds no float (24 bits),
// Ogg holds Vorbis. Null with error for an
// unknown extension or a file that cannot be created.
std::unique_ptr<AudioWriter> CreateAudioWriter(const std::string& path,
                                               const std::string& namedPath, double sampleRate,
                                               int channels, SampleBits bits, std::string& error);

// True when namedPath's extension names a format this build writes.
bool KnownOutputFormat(const std::string& namedPath, std::string& error);

}  // namespace render
