/*
 * Opens audio files for reading and writing one block at a time. OpenAudioReader picks a reader by
 * extension and header. Headerless float32 goes through stdio, plain 16-bit PCM in WAV or AIFF is
 * read raw and converted here, and everything else goes through libsndfile's float conversion.
 * CreateAudioWriter makes the matching writers over a descriptor it owns from then on. One table
 * of containers, filtered by asking the linked libsndfile what it can write, feeds ContainerOf,
 * KnownOutputFormat and FormatList. Each reader fills its StreamFormat once when it is built; each
 * writer needs Finish, because its destructor closes the file without reporting errors.
 */
#include "tools/AudioStream.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "tools/HostPlatform.h"
#include "tools/Pcm16.h"

namespace render {
namespace {

// Returns the text after the last dot, lowercased, or empty when there is no dot or the dot lies
// in a directory name. For example, "Take.WAV" gives "wav", while "a.b/c" gives "" because the dot
// comes before the slash; a trailing dot also gives "".
std::string LowerExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.find_last_of("/\\");
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which is undefined.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// Headerless float32 is chosen by extension alone; the file's bytes are never examined.
bool IsRawPath(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == "raw" || extension == "f32";
}

// One row per extension; several extensions share a major format (aif and aiff, ogg and oga).
struct Container {
  const char* extension;
  int format;
  int subtype;  // one this container always takes, to ask the library whether it writes it
};

// FormatList prints the rows in this order, and ContainerOf takes the first row whose extension
// matches.
constexpr Container kContainers[] = {
    {"wav", SF_FORMAT_WAV, SF_FORMAT_PCM_16},  {"aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_16},
    {"aif", SF_FORMAT_AIFF, SF_FORMAT_PCM_16}, {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_16},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS},  {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS},
};

// The library checks formats as combinations only; the containers it was
// built with come from its list of major formats.
bool LibraryHasContainer(int format) {
  // A failed count query leaves count at 0, so the loop does not run and the answer is false.
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO major{};
    // The query reads the index from format and overwrites it with that container's format code,
    // which is then compared.
    major.format = i;
    if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &major, sizeof major) == 0 &&
        major.format == format) {
      return true;
    }
  }
  return false;
}

// Both checks are needed: sf_format_check judges a container and subtype together, while the major
// list tells whether the container was built in at all. The rate and channel values only make the
// SF_INFO complete enough to check.
bool Writable(const Container& c) {
  if (!LibraryHasContainer(c.format)) return false;
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = 2;
  info.format = c.format | c.subtype;
  return sf_format_check(&info) != 0;
}

// The system's reason when there is one: libsndfile's encoders report a full
// disk as an unspecified internal error.
std::string WriteFailure(SNDFILE* file, int systemError) {
  return std::string("cannot write the output file: ") +
         (systemError != 0 ? std::strerror(systemError) : sf_strerror(file));
}

// Reads native floats straight into the caller's buffer with no conversion, and closes the FILE it
// owns when destroyed.
class FileReader final : public AudioReader {
 public:
  FileReader(std::FILE* file, const StreamFormat& format) : file_(file) { format_ = format; }
  ~FileReader() override { std::fclose(file_); }
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  long long Read(float* interleaved, long long frames, std::string& error) override {
    const size_t channels = static_cast<size_t>(format_.channels);
    // With one frame as the element size, fread counts whole frames only: with stereo the element
    // is 8 bytes, and a trailing partial frame is never returned.
    const size_t got =
        std::fread(interleaved, sizeof(float) * channels, static_cast<size_t>(frames), file_);
    // A short count alone means end of file; only a zero count with the error flag set is a
    // failure, so an error after partial data shows on the next call.
    if (got == 0 && std::ferror(file_)) {
      error = "cannot read the input file";
      return -1;
    }
    return static_cast<long long>(got);
  }

 private:
  std::FILE* file_;
};

// libsndfile converts whatever subtype the file holds to float, for the slower general path.
class SndfileReader final : public AudioReader {
 public:
  SndfileReader(SNDFILE* file, const StreamFormat& format) : file_(file) { format_ = format; }
  ~SndfileReader() override { sf_close(file_); }
  SndfileReader(const SndfileReader&) = delete;
  SndfileReader& operator=(const SndfileReader&) = delete;

  long long Read(float* interleaved, long long frames, std::string& error) override {
    const sf_count_t got = sf_readf_float(file_, interleaved, frames);
    if (got == 0 && sf_error(file_) != SF_ERR_NO_ERROR) {
      error = std::string("cannot read the input file: ") + sf_strerror(file_);
      return -1;
    }
    return got;
  }

 private:
  SNDFILE* file_;
};

// 16-bit PCM in a container that stores it plainly: the samples are read as
// they lie in the file and converted here, many times faster than through
// libsndfile's conversion and with the same values.
class Pcm16Reader final : public AudioReader {
 public:
  Pcm16Reader(SNDFILE* file, const StreamFormat& format, bool swapBytes)
      : file_(file), swapBytes_(swapBytes) {
    format_ = format;
  }
  ~Pcm16Reader() override { sf_close(file_); }
  Pcm16Reader(const Pcm16Reader&) = delete;
  Pcm16Reader& operator=(const Pcm16Reader&) = delete;

  long long Read(float* interleaved, long long frames, std::string& error) override {
    const size_t samples = static_cast<size_t>(frames) * static_cast<size_t>(format_.channels);
    // The buffer only grows, so reads at a steady block size allocate once.
    if (samples_.size() < samples) samples_.resize(samples);
    const sf_count_t bytes = sf_read_raw(file_, samples_.data(),
                                         static_cast<sf_count_t>(samples * sizeof(std::int16_t)));
    if (bytes == 0 && sf_error(file_) != SF_ERR_NO_ERROR) {
      error = std::string("cannot read the input file: ") + sf_strerror(file_);
      return -1;
    }
    // Bytes become whole frames. For example, 1000 bytes of stereo is 500 samples, which is 250
    // frames; leftover bytes short of a frame are neither counted nor converted.
    const long long got = static_cast<long long>(bytes) /
                          static_cast<long long>(sizeof(std::int16_t)) / format_.channels;
    Pcm16ToFloat(samples_.data(), static_cast<size_t>(got) * static_cast<size_t>(format_.channels),
                 swapBytes_, interleaved);
    return got;
  }

 private:
  SNDFILE* file_;
  bool swapBytes_;
  std::vector<std::int16_t> samples_;
};

// Planar AudioData is interleaved on demand; Frames takes channel 0's length, so every other
// channel must be at least that long.
class MemoryReader final : public AudioReader {
 public:
  explicit MemoryReader(AudioData audio) : audio_(std::move(audio)) {
    format_.sampleRate = audio_.sampleRate;
    format_.channels = static_cast<int>(audio_.channels.size());
    format_.frames = static_cast<long long>(audio_.Frames());
    format_.bits = SampleBits::Float32;
  }

  long long Read(float* interleaved, long long frames, std::string&) override {
    // Clamps to what remains, giving 0 at the end; this reader never fails, so error is left
    // untouched.
    const size_t n = std::min(static_cast<size_t>(frames), audio_.Frames() - position_);
    const size_t channels = audio_.channels.size();
    for (size_t i = 0; i < n; ++i) {
      for (size_t c = 0; c < channels; ++c) {
        interleaved[i * channels + c] = audio_.channels[c][position_ + i];
      }
    }
    position_ += n;
    return static_cast<long long>(n);
  }

 private:
  AudioData audio_;
  size_t position_ = 0;
};

class FileWriter final : public AudioWriter {
 public:
  FileWriter(std::FILE* file, int channels)
      : file_(file), channels_(static_cast<size_t>(channels)) {}
  ~FileWriter() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  bool Write(const float* interleaved, long long frames, std::string& error) override {
    const size_t count = static_cast<size_t>(frames);
    // errno is cleared so that a value left by earlier calls is not reported as this write's
    // reason.
    errno = 0;
    if (std::fwrite(interleaved, sizeof(float), count * channels_, file_) != count * channels_) {
      error = std::string("cannot write the output file: ") + std::strerror(errno);
      return false;
    }
    return true;
  }
  bool Finish(std::string& error) override {
    errno = 0;
    const bool ok = std::fclose(file_) == 0;
    // Nulled whether or not the close worked, so the destructor cannot close the stream a second
    // time.
    file_ = nullptr;
    if (!ok) error = std::string("cannot write the output file: ") + std::strerror(errno);
    return ok;
  }

 private:
  std::FILE* file_;
  size_t channels_;
};

// Writes through libsndfile, which converts floats to the chosen subtype and clips them per
// CreateAudioWriter's setting.
class SndfileWriter final : public AudioWriter {
 public:
  explicit SndfileWriter(SNDFILE* file) : file_(file) {}
  ~SndfileWriter() override {
    if (file_ != nullptr) sf_close(file_);
  }
  SndfileWriter(const SndfileWriter&) = delete;
  SndfileWriter& operator=(const SndfileWriter&) = delete;

  // Lends the handle to Pcm16Writer for raw writes while this object keeps ownership and the
  // close.
  SNDFILE* File() const { return file_; }
  bool Write(const float* interleaved, long long frames, std::string& error) override {
    errno = 0;
    if (sf_writef_float(file_, interleaved, frames) != frames) {
      error = WriteFailure(file_, errno);
      return false;
    }
    return true;
  }
  bool Finish(std::string& error) override {
    errno = 0;
    sf_write_sync(file_);
    // sf_write_sync gives no result of its own, so its success is read from the file's error
    // state.
    const bool synced = sf_error(file_) == SF_ERR_NO_ERROR;
    if (!synced) error = WriteFailure(file_, errno);
    // errno is cleared again so that a close failure is not described by the sync's reason.
    errno = 0;
    const bool closed = sf_close(file_) == 0;
    // The first failure's message wins: a close failure replaces the message only when the sync
    // succeeded.
    if (synced && !closed) error = WriteFailure(nullptr, errno);
    file_ = nullptr;
    return synced && closed;
  }

 private:
  SNDFILE* file_;
};

// The writing side of Pcm16Reader: converted here, written as they lie.
class Pcm16Writer final : public AudioWriter {
 public:
  Pcm16Writer(SNDFILE* file, int channels, bool swapBytes)
      : file_(file), channels_(static_cast<size_t>(channels)), swapBytes_(swapBytes) {}
  Pcm16Writer(const Pcm16Writer&) = delete;
  Pcm16Writer& operator=(const Pcm16Writer&) = delete;

  bool Write(const float* interleaved, long long frames, std::string& error) override {
    const size_t samples = static_cast<size_t>(frames) * channels_;
    // Grows only, like Pcm16Reader's buffer; every sample is converted before the single raw
    // write.
    if (samples_.size() < samples) samples_.resize(samples);
    FloatToPcm16(interleaved, samples, swapBytes_, samples_.data());
    const auto bytes = static_cast<sf_count_t>(samples * sizeof(std::int16_t));
    errno = 0;
    if (sf_write_raw(file_.File(), samples_.data(), bytes) != bytes) {
      error = WriteFailure(file_.File(), errno);
      return false;
    }
    return true;
  }
  bool Finish(std::string& error) override { return file_.Finish(error); }

 private:
  SndfileWriter file_;
  size_t channels_;
  bool swapBytes_;
  std::vector<std::int16_t> samples_;
};

// Eight-bit inputs report Pcm16, the smallest SampleBits offers; anything not integer PCM (float,
// double, compressed) reports Float32.
SampleBits BitsOf(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
      return SampleBits::Pcm16;
    case SF_FORMAT_PCM_24:
      return SampleBits::Pcm24;
    case SF_FORMAT_PCM_32:
      return SampleBits::Pcm32;
    default:
      return SampleBits::Float32;
  }
}

// FollowInput falls through to float here, so a caller wanting the input's bits must pass BitsOf's
// result instead.
int SubtypeOf(SampleBits bits) {
  switch (bits) {
    case SampleBits::Pcm16:
      return SF_FORMAT_PCM_16;
    case SampleBits::Pcm24:
      return SF_FORMAT_PCM_24;
    case SampleBits::Pcm32:
      return SF_FORMAT_PCM_32;
    case SampleBits::FollowInput:
    case SampleBits::Float32:
      break;
  }
  return SF_FORMAT_FLOAT;
}

// 16-bit PCM that these containers hold sample after sample, in one byte
// order, so that it can be read and written raw.
bool PlainPcm16(int format) {
  // Only the subtype and container are judged here; the stored byte order is handled separately
  // through NeedsByteSwap.
  if ((format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_16) return false;
  switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_W64:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
      return true;
    default:
      return false;
  }
}

// The frames a WAV or AIFF header gives for its sample data, which libsndfile
// cuts down to what the file holds; 0 when the header gives none of use (a
// compressed format, a recorder's "unknown length").
long long DeclaredFrames(SNDFILE* file, const SF_INFO& info) {
  constexpr struct {
    int container;
    const char* chunk;
    unsigned headerBytes;  // before the samples inside the chunk
  } kSampleChunks[] = {{SF_FORMAT_WAV, "data", 0}, {SF_FORMAT_AIFF, "SSND", 8}};
  int sampleBytes = 0;
  // These are the bytes per sample for uncompressed subtypes; any other subtype returns 0 before a
  // chunk is looked up.
  switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
      sampleBytes = 1;
      break;
    case SF_FORMAT_PCM_16:
      sampleBytes = 2;
      break;
    case SF_FORMAT_PCM_24:
      sampleBytes = 3;
      break;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
      sampleBytes = 4;
      break;
    case SF_FORMAT_DOUBLE:
      sampleBytes = 8;
      break;
    default:
      return 0;
  }
  for (const auto& c : kSampleChunks) {
    // Only plain WAV and AIFF are in the table, so WAVEX, W64 and RF64 fall through to the final
    // 0.
    if ((info.format & SF_FORMAT_TYPEMASK) != c.container) continue;
    SF_CHUNK_INFO chunk{};
    std::snprintf(chunk.id, sizeof chunk.id, "%s", c.chunk);
    chunk.id_size = 4;
    SF_CHUNK_ITERATOR* at = sf_get_chunk_iterator(file, &chunk);
    if (at == nullptr || sf_get_chunk_size(at, &chunk) != SF_ERR_NO_ERROR ||
        chunk.datalen == 0xFFFFFFFFu || chunk.datalen < c.headerBytes) {
      return 0;
    }
    // For example, 16-bit stereo with a 192000-byte data chunk gives 192000 / (2 × 2) = 48000
    // frames; an AIFF SSND chunk of 192008 bytes gives the same after its 8 header bytes.
    return (chunk.datalen - c.headerBytes) / (static_cast<long long>(sampleBytes) * info.channels);
  }
  return 0;
}

bool NeedsByteSwap(SNDFILE* file) {
  // True when the byte order stored in the file differs from the host's, so the raw readers and
  // writers must swap each sample.
  return sf_command(file, SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) == SF_TRUE;
}

const Container* ContainerOf(const std::string& path) {
  const std::string extension = LowerExtension(path);
  for (const Container& c : kContainers) {
    // An extension found in the table but not writable by this build gives null, the same as an
    // unknown one.
    if (extension == c.extension) return Writable(c) ? &c : nullptr;
  }
  return nullptr;
}

// The frame count comes from the file size. For example, 1003 bytes of stereo float32 uses 8-byte
// frames, giving 125 frames and 3 stray bytes that are reported as a warning.
std::unique_ptr<AudioReader> OpenRaw(const std::string& path, const RawFormat& raw,
                                     std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  StreamFormat format;
  format.sampleRate = raw.sampleRate;
  format.channels = raw.channels;
  format.bits = SampleBits::Float32;
  const long frameBytes = static_cast<long>(sizeof(float)) * raw.channels;
  long stray = 0;
  // If seeking fails, frames stays 0 and no warning is set; rewind then returns to the start for
  // reading.
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long bytes = std::ftell(file);
    format.frames = bytes > 0 ? bytes / frameBytes : 0;
    stray = bytes > 0 ? bytes % frameBytes : 0;
  }
  std::rewind(file);
  auto reader = std::make_unique<FileReader>(file, format);
  if (stray != 0) {
    reader->SetWarning(path + " ends with " + std::to_string(stray) +
                       " bytes that make no whole frame of " + std::to_string(raw.channels) +
                       " float32 channels; they are not heard");
  }
  return reader;
}

}  // namespace

std::unique_ptr<AudioReader> OpenAudioReader(const std::string& path, const RawFormat& raw,
                                             std::string& error) {
  if (!IsRegularFile(path)) {
    error = path + ": no such file (or not a regular file)";
    return nullptr;
  }
  if (IsRawPath(path)) return OpenRaw(path, raw, error);
  // libsndfile names every failure to open a file "not a format it reads".
  if (std::FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
  } else {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    // With a null handle, sf_strerror describes the most recent failed open.
    const std::string reason = sf_strerror(nullptr);
    // libsndfile's words for a header with no usable rate or channel count.
    error = path + ": " +
            (reason.find("SF_INFO") != std::string::npos
                 ? "the header gives no usable sample rate or channel count"
                 : "not an audio file this build reads (" + reason + "); it reads " + FormatList());
    return nullptr;
  }
  StreamFormat format;
  format.sampleRate = info.samplerate;
  format.channels = info.channels;
  // The header's count where it is larger, so that a file cut short shows.
  format.frames = std::max<long long>(info.frames, DeclaredFrames(file, info));
  format.bits = BitsOf(info.format);
  if (PlainPcm16(info.format)) {
    return std::make_unique<Pcm16Reader>(file, format, NeedsByteSwap(file));
  }
  return std::make_unique<SndfileReader>(file, format);
}

std::unique_ptr<AudioReader> MakeMemoryReader(AudioData audio) {
  return std::make_unique<MemoryReader>(std::move(audio));
}

bool KnownOutputFormat(const std::string& namedPath, std::string& error) {
  if (IsRawPath(namedPath) || ContainerOf(namedPath) != nullptr) return true;
  error = namedPath + ": not an output format this build writes; use " + FormatList();
  return false;
}

bool FixedSampleFormat(const std::string& namedPath) {
  const Container* container = ContainerOf(namedPath);
  return IsRawPath(namedPath) || (container != nullptr && container->format == SF_FORMAT_OGG);
}

// Asks libsndfile again on every call; the raw formats are always listed last, since they need no
// library support.
std::string FormatList() {
  std::string list;
  for (const Container& c : kContainers) {
    if (Writable(c)) list += std::string(".") + c.extension + ", ";
  }
  return list + "or .raw/.f32 (headerless float32)";
}

std::unique_ptr<AudioWriter> CreateAudioWriter(int descriptor, const std::string& namedPath,
                                               double sampleRate, int channels, SampleBits bits,
                                               std::string& error) {
  // The raw path ignores sampleRate and bits: the output is always native float32 at the caller's
  // channel count.
  if (IsRawPath(namedPath)) {
    std::FILE* file = StreamOf(descriptor);
    if (file == nullptr) {
      error = namedPath + ": " + std::strerror(errno);
      return nullptr;
    }
    return std::make_unique<FileWriter>(file, channels);
  }
  const Container* container = ContainerOf(namedPath);
  if (container == nullptr) {
    // Called only to fill error with the same message an up-front check would give.
    KnownOutputFormat(namedPath, error);
    CloseDescriptor(descriptor);
    return nullptr;
  }
  SF_INFO info{};
  // The rate is truncated to an integer, so 44100.9 becomes 44100.
  info.samplerate = static_cast<int>(sampleRate);
  info.channels = channels;
  // Ogg holds Vorbis only; FLAC holds no float, 24 bits comes nearest.
  const int subtypes[] = {container->format == SF_FORMAT_OGG ? SF_FORMAT_VORBIS : SubtypeOf(bits),
                          SF_FORMAT_PCM_24};
  // The first combination that checks wins. For example, FLAC with Float32 fails on
  // SF_FORMAT_FLOAT and then takes PCM_24.
  for (int subtype : subtypes) {
    info.format = container->format | subtype;
    if (sf_format_check(&info)) break;
  }
  // Checked again because the loop also ends without a break when neither subtype passed.
  if (!sf_format_check(&info)) {
    error = namedPath + ": this build of libsndfile cannot write that format";
    CloseDescriptor(descriptor);
    return nullptr;
  }
  // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it.
  SNDFILE* file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
  if (file == nullptr) {
    error = namedPath + ": " + sf_strerror(nullptr);
    CloseDescriptor(descriptor);
    return nullptr;
  }
  // A PEAK chunk carries a time stamp: without it identical renders give
  // identical bytes.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  // Out-of-range floats would wrap in integer formats; clip them instead.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  if (PlainPcm16(info.format)) {
    return std::make_unique<Pcm16Writer>(file, channels, NeedsByteSwap(file));
  }
  return std::make_unique<SndfileWriter>(file);
}

}  // namespace render
