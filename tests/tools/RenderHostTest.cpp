// corvalent-render run as a user runs it, on files in a scratch folder.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Result {
  int exitCode;
  std::string errors;
};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

class RenderHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "corvalent-render-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs the render host with args (a shell fragment); prefix runs first in
  // the same shell (ulimit).
  Result Run(const std::string& args, const std::string& prefix = "") const {
    const fs::path errors = dir_ / "stderr.txt";
    const std::string command = "cd '" + dir_.string() + "' && " + prefix + " '" +
                                CORVALENT_RENDER_PATH + "' --quiet " + args + " 2>'" +
                                errors.string() + "'";
    const int status = std::system(("sh -c \"" + command + "\"").c_str());
    Result result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(errors)};
    fs::remove(errors);
    return result;
  }

  // A sine at -6 dBFS in every channel.
  void WriteInput(const std::string& name, int channels, int subtype, int frames = 4800) const {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | subtype;
    SNDFILE* file = sf_open(Path(name).c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> frame(static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i) {
      const float v = static_cast<float>(0.5 * std::sin(0.05 * i));
      std::fill(frame.begin(), frame.end(), v);
      sf_writef_float(file, frame.data(), 1);
    }
    sf_close(file);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(RenderHost, RefusesToWriteOverItsInputByAnyPath) {
  WriteInput("in.wav", 2, SF_FORMAT_PCM_16);
  fs::create_symlink("in.wav", Path("link.wav"));
  fs::create_hard_link(Path("in.wav"), Path("hard.wav"));
  const std::string before = ReadText(Path("in.wav"));
  for (const char* out : {"in.wav", "./in.wav", "link.wav", "hard.wav"}) {
    const Result r = Run(std::string("--in in.wav --out ") + out);
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_NE(r.errors.find("refusing to overwrite"), std::string::npos) << out << ": " << r.errors;
  }
  EXPECT_EQ(ReadText(Path("in.wav")), before);
  const Result chunk = Run("--in in.wav --out out.wav --save-chunk link.wav");
  EXPECT_EQ(chunk.exitCode, 1);
  EXPECT_EQ(ReadText(Path("in.wav")), before);
}

// A write that fails half-way (here at the file-size limit) leaves no
// fragment and keeps an existing destination as it was.
TEST_F(RenderHost, FailedWriteLeavesNothingBehind) {
  WriteInput("in.wav", 2, SF_FORMAT_FLOAT, 48000 * 4);
  {
    std::ofstream existing(Path("kept.wav"), std::ios::binary);
    existing << "the user's earlier render";
  }
  for (const char* out : {"new.wav", "kept.wav", "new.raw"}) {
    const Result r = Run(std::string("--in in.wav --out ") + out, "ulimit -f 64;");
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_NE(r.errors.find("cannot write"), std::string::npos) << out << ": " << r.errors;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"in.wav", "kept.wav"}));
  EXPECT_EQ(ReadText(Path("kept.wav")), "the user's earlier render");
}

TEST_F(RenderHost, ModulesThatGiveNoUsableOutputWriteNothing) {
  struct Case {
    const char* module;
    const char* message;
  };
  const Case cases[] = {
      {PROBE_INFINITE_MODULE, "not finite"},
      {PROBE_NAN_MODULE, "not finite"},
      {PROBE_NO_OUTPUT_MODULE, "no outputs"},
  };
  for (const Case& c : cases) {
    const Result r = Run(std::string("--plugin '") + c.module + "' --out out.wav");
    EXPECT_EQ(r.exitCode, 1) << c.module;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.module << ": " << r.errors;
    EXPECT_TRUE(Files().empty()) << c.module;
  }
}

TEST_F(RenderHost, RefusesAParameterNameThatMatchesTwoParameters) {
  const Result r = Run(std::string("--plugin '") + PROBE_NAN_MODULE + "' --set Gain=1 --out o.wav");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.errors.find("0 (Gain) 1 (Gain)"), std::string::npos) << r.errors;
}

TEST_F(RenderHost, RepeatRendersAreByteIdentical) {
  WriteInput("in.wav", 2, SF_FORMAT_PCM_24);
  for (const char* extension : {"wav", "aiff", "flac", "raw"}) {
    const std::string a = std::string("a.") + extension;
    const std::string b = std::string("b.") + extension;
    const std::string options = "--in in.wav --set Mode=0.77 --ramp 4=0:1:0:0.1";
    ASSERT_EQ(Run(options + " --out " + a).exitCode, 0) << extension;
    sleep(1);  // a time stamp in a header would differ now
    ASSERT_EQ(Run(options + " --out " + b).exitCode, 0) << extension;
    EXPECT_EQ(ReadText(Path(a)), ReadText(Path(b))) << extension;
  }
}

TEST_F(RenderHost, OutputFormatFollowsTheExtensionAndTheInput) {
  WriteInput("in16.wav", 2, SF_FORMAT_PCM_16);
  struct Case {
    const char* args;
    const char* out;
    int format;
  };
  const Case cases[] = {
      {"--in in16.wav", "same.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
      {"--in in16.wav --bits 24", "deep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
      {"--in in16.wav --bits=32f", "float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
      {"--in in16.wav --pcm16", "flac.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
      {"--bits 32f", "riff.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
      {"", "riff.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
  };
  for (const Case& c : cases) {
    const Result r = Run(std::string(c.args) + " --out " + c.out);
    ASSERT_EQ(r.exitCode, 0) << c.out << ": " << r.errors;
    SF_INFO info{};
    SNDFILE* file = sf_open(Path(c.out).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << c.out;
    sf_close(file);
    EXPECT_EQ(info.format, c.format) << c.out;
    EXPECT_EQ(info.channels, 2) << c.out;
  }
}

TEST_F(RenderHost, WarnsWhenInputChannelsAreNotHeard) {
  WriteInput("quad.wav", 4, SF_FORMAT_FLOAT);
  WriteInput("stereo.wav", 2, SF_FORMAT_FLOAT);
  const std::string render = std::string("'") + CORVALENT_RENDER_PATH + "' --quiet";
  const auto warned = [&](const char* in) {
    const std::string command = "cd '" + dir_.string() + "' && " + render + " --in " + in +
                                " --out o.wav 2>&1 | grep -c 'channels 3 and up'";
    return std::system(("sh -c \"" + command + "\" >/dev/null").c_str()) == 0;
  };
  EXPECT_TRUE(warned("quad.wav"));
  EXPECT_FALSE(warned("stereo.wav"));
}

// Ramps reach the plug-in every 32 frames however long the blocks are, so the
// block size no longer changes what a pedal sweep sounds like.
TEST_F(RenderHost, RampsMoveEvery32FramesWhateverTheBlockSize) {
  const std::string sweep = "--set Mode=0.77 --set Distortion=0 --ramp 4=0:1:0:0.5 --tail 0";
  ASSERT_EQ(Run(sweep + " --block 4096 --out long.raw").exitCode, 0);
  ASSERT_EQ(Run(sweep + " --block 32 --out short.raw").exitCode, 0);
  EXPECT_EQ(ReadText(Path("long.raw")), ReadText(Path("short.raw")));
}

TEST_F(RenderHost, BadFilesAndValuesEndWithAMessage) {
  fs::create_directory(Path("folder"));
  // A WAV header that gives a sample rate of 0.
  {
    const unsigned char header[44] = {'R', 'I', 'F', 'F', 36,  0,   0,   0, 'W', 'A', 'V',
                                      'E', 'f', 'm', 't', ' ', 16,  0,   0, 0,   1,   0,
                                      2,   0,   0,   0,   0,   0,   0,   0, 0,   0,   4,
                                      0,   16,  0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    std::ofstream file(Path("rate0.wav"), std::ios::binary);
    file.write(reinterpret_cast<const char*>(header), sizeof header);
  }
  struct Case {
    const char* args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"--load-chunk folder --out o.wav", 1, "not a regular file"},
      {"--in folder --out o.wav", 1, "not a regular file"},
      {"--in missing.wav --out o.wav", 1, "no such file"},
      {"--in rate0.wav --out o.wav", 1, "no usable sample rate"},
      {"--out o.mp4", 1, "unknown output format"},
      {"--out o.wav --frobnicate", 2, "unknown option --frobnicate; try --help"},
      {"--out o.wav --tail 1e300", 2, "bad value for --tail"},
      {"--out o.wav --rate 1e12", 2, "bad value for --rate"},
      {"--out o.wav --program 99", 1, "no program 99"},
      {"--out o.wav --set Pitch=1", 1, "4 (Pitch) 6 (Pitch)"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "rate0.wav"}));
}

}  // namespace
