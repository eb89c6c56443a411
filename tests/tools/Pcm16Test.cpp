// 16-bit files read and written through the render host's own conversion
// against the same files through libsndfile's, byte for byte and value for
// value, in both byte orders.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tools/AudioStream.h"
#include "tools/HostPlatform.h"

namespace {

namespace fs = std::filesystem;

struct Container {
  const char* extension;
  int format;
};
constexpr Container kContainers[] = {{"wav", SF_FORMAT_WAV}, {"aiff", SF_FORMAT_AIFF}};

std::string Bytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// A 16-bit file written through libsndfile itself.
SNDFILE* CreatePcm16(const fs::path& path, int container, int channels) {
  SF_INFO info{};
  info.samplerate = 48000;
  info.channels = channels;
  info.format = container | SF_FORMAT_PCM_16;
  return sf_open(path.string().c_str(), SFM_WRITE, &info);
}

class Pcm16Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ =
        fs::temp_directory_path() / ("corvalent-pcm16-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

// Every way a float meets the conversion: rounding ties at both ends of the
// scale, the clipping edges, values far outside, infinities, and plain noise.
std::vector<float> TrickySamples() {
  std::vector<float> samples = {0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                std::nextafter(1.0f, 0.0f),
                                std::nextafter(-1.0f, 0.0f),
                                std::nextafter(-1.0f, -2.0f),
                                1.5f,
                                -1.5f,
                                1e30f,
                                -1e30f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::denorm_min(),
                                -std::numeric_limits<float>::denorm_min()};
  for (int k = -40; k <= 40; ++k) {
    samples.push_back((static_cast<float>(k) + 0.5f) / 32768.0f);
    samples.push_back(static_cast<float>(k) / 32768.0f);
    samples.push_back((static_cast<float>(k) + 0.5f) / 65536.0f / 32768.0f);
  }
  std::mt19937 random(7);
  std::uniform_real_distribution<float> noise(-1.2f, 1.2f);
  // An odd count, so that the last few take the one-at-a-time path.
  while (samples.size() < 20001) samples.push_back(noise(random));
  return samples;
}

TEST_F(Pcm16Files, WrittenAsLibsndfileWritesThem) {
  const std::vector<float> samples = TrickySamples();
  for (const Container& c : kContainers) {
    const fs::path ours = dir_ / (std::string("ours.") + c.extension);
    const fs::path theirs = dir_ / (std::string("theirs.") + c.extension);
    std::string error;
    auto writer = render::CreateAudioWriter(render::CreateExclusive(ours.string()), ours.string(),
                                            48000.0, 1, render::SampleBits::Pcm16, error);
    ASSERT_TRUE(writer) << error;
    // In uneven pieces, as blocks of several sizes would come.
    for (size_t at = 0, piece = 1; at < samples.size(); at += piece, piece = piece * 3 + 1) {
      const size_t n = std::min(piece, samples.size() - at);
      ASSERT_TRUE(writer->Write(samples.data() + at, static_cast<long long>(n), error)) << error;
    }
    ASSERT_TRUE(writer->Finish(error)) << error;

    SNDFILE* file = CreatePcm16(theirs, c.format, 1);
    ASSERT_NE(file, nullptr);
    sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    sf_writef_float(file, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(file);

    EXPECT_EQ(Bytes(ours), Bytes(theirs)) << c.extension;
  }
}

TEST_F(Pcm16Files, ReadAsLibsndfileReadsThem) {
  // Every 16-bit value, in two channels running opposite ways.
  std::vector<short> frames;
  for (int v = -32768; v <= 32767; ++v) {
    frames.push_back(static_cast<short>(v));
    frames.push_back(static_cast<short>(-1 - v));
  }
  const long long count = static_cast<long long>(frames.size() / 2);
  for (const Container& c : kContainers) {
    const fs::path path = dir_ / (std::string("all.") + c.extension);
    SNDFILE* file = CreatePcm16(path, c.format, 2);
    ASSERT_NE(file, nullptr);
    sf_writef_short(file, frames.data(), count);
    sf_close(file);

    std::vector<float> theirs(frames.size());
    SF_INFO info{};
    file = sf_open(path.string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(sf_readf_float(file, theirs.data(), count), count);
    sf_close(file);

    std::string error;
    auto reader = render::OpenAudioReader(path.string(), {}, error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->Format().bits, render::SampleBits::Pcm16);
    EXPECT_EQ(reader->Format().frames, count);
    std::vector<float> ours(frames.size() + 10, -5.0f);
    // Reads ask for more than is left at the end; the count says how much came.
    long long got = 0;
    for (long long n = 1; got < count; n = n * 2 + 1) {
      const long long read =
          reader->Read(ours.data() + got * 2, std::min(n, count - got + 3), error);
      ASSERT_GT(read, 0) << error;
      got += read;
    }
    EXPECT_EQ(got, count);
    EXPECT_EQ(reader->Read(ours.data(), 4, error), 0);
    ours.resize(theirs.size());
    EXPECT_TRUE(ours == theirs) << c.extension;
  }
}

}  // namespace
