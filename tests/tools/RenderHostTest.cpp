// corvalent-render run as a user runs it, on files in a scratch folder.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Exit status of the command and all it wrote to standard error; exitCode is -1 when the process
// did not exit normally, as when a signal killed it.
struct Result {
  int exitCode;
  std::string errors;
};

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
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
    // mkdtemp fills in the XXXXXX in place and creates the folder, so dir_ takes the name it
    // actually made and each test gets its own folder.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  // Removes the folder and everything the tool left in it; links inside are removed, not followed.
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Path(const std::string& name) const { return dir_ / name; }

  // Runs the render host (or another tool) with args (a shell fragment);
  // prefix runs first in the same shell (ulimit).
  Result Run(const std::string& args, const std::string& prefix = "",
             const std::string& tool = std::string("'") + CORVALENT_RENDER_PATH +
                                       "' --quiet") const {
    // Standard error goes to a file inside the folder and is removed after reading, so the lists
    // Files() returns hold only what the tool itself left.
    const fs::path errors = dir_ / "stderr.txt";
    const std::string command = "cd '" + dir_.string() + "' && " + prefix + " " + tool + " " +
                                args + " 2>'" + errors.string() + "'";
    // Paths are single-quoted inside the double-quoted sh -c string, so a folder name with spaces
    // stays one word.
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
    // Each frame holds the same sample in all channels and is written on its own.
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
    // Sorted so that comparisons against literal lists do not depend on directory order.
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
  // Four spellings of the input as output: the same name, with ./, a symbolic link and a hard
  // link, which only a check of the file itself, not its name, can catch.
  for (const char* out : {"in.wav", "./in.wav", "link.wav", "hard.wav"}) {
    const Result r = Run(std::string("--in in.wav --out ") + out);
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_NE(r.errors.find("refusing to overwrite"), std::string::npos) << out << ": " << r.errors;
  }
  EXPECT_EQ(ReadText(Path("in.wav")), before);
  // The state file may not reach the input through a link either.
  const Result chunk = Run("--in in.wav --out out.wav --save-chunk link.wav");
  EXPECT_EQ(chunk.exitCode, 1);
  EXPECT_EQ(ReadText(Path("in.wav")), before);
}

// A write that fails half-way (here at the file-size limit) leaves no
// fragment and keeps an existing destination as it was.
TEST_F(RenderHost, FailedWriteLeavesNothingBehind) {
  // Four seconds of stereo float is 48000 × 4 × 2 × 4 = 1,536,000 bytes of samples, far beyond the
  // limit that ulimit -f 64 sets.
  WriteInput("in.wav", 2, SF_FORMAT_FLOAT, 48000 * 4);
  {
    std::ofstream existing(Path("kept.wav"), std::ios::binary);
    existing << "the user's earlier render";
  }
  // A new name, a name already holding a file, and two other containers must each fail the same
  // way.
  for (const char* out : {"new.wav", "kept.wav", "new.raw", "new.ogg"}) {
    const Result r = Run(std::string("--in in.wav --out ") + out, "ulimit -f 64;");
    EXPECT_EQ(r.exitCode, 1) << out;
    EXPECT_NE(r.errors.find("cannot write the output file: File too large"), std::string::npos)
        << out << ": " << r.errors;
  }
  // No partial output or temporary file remains, and kept.wav still holds its old text.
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
    // With no --in, the probe module's own samples decide the outcome.
    const Result r = Run(std::string("--plugin '") + c.module + "' --out out.wav");
    EXPECT_EQ(r.exitCode, 1) << c.module;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.module << ": " << r.errors;
    // Empty: not even a temporary file or an empty out.wav may remain.
    EXPECT_TRUE(Files().empty()) << c.module;
  }
}

TEST_F(RenderHost, RefusesAParameterNameThatMatchesTwoParameters) {
  // This probe module names both of its two parameters Gain, so Gain=1 is ambiguous; exit code 2
  // marks a refused command line, against 1 for a failed render, and the message lists each match
  // as index and name.
  const Result r = Run(std::string("--plugin '") + PROBE_NAN_MODULE + "' --set Gain=1 --out o.wav");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.errors.find("0 (Gain) 1 (Gain)"), std::string::npos) << r.errors;
}

TEST_F(RenderHost, RepeatRendersAreByteIdentical) {
  WriteInput("in.wav", 2, SF_FORMAT_PCM_24);
  for (const char* extension : {"wav", "aiff", "flac", "raw"}) {
    const std::string a = std::string("a.") + extension;
    const std::string b = std::string("b.") + extension;
    // --ramp 4=0:1:0:0.1 moves parameter 4 from 0 to 1 over the first 0.1 s, so automation is part
    // of what must repeat exactly.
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
  // Without --bits or --pcm16 the depth follows the 16-bit input; FLAC asked for 32f gets PCM_24,
  // a WAV with no --in is float, and every case is stereo.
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
    // Only the header is needed: sf_open fills info, and the file is closed at once.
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
  // grep -c exits 0 only when some line matched, and that is the pipeline's status, so the
  // render's own exit code plays no part; 2>&1 sends the render's standard error into the pipe.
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
  // The sweep runs parameter 4 from 0 to 1 over the first 0.5 s; the 4096-frame and 32-frame
  // renders must match byte for byte.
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
  // Problems with files exit 1; problems with the command line, including names and programs the
  // plug-in does not have, exit 2.
  const Case cases[] = {
      {"--load-chunk folder --out o.wav", 1, "not a regular file"},
      {"--in folder --out o.wav", 1, "not a regular file"},
      {"--in missing.wav --out o.wav", 1, "no such file"},
      {"--in rate0.wav --out o.wav", 1, "no usable sample rate"},
      {"--out o.mp4", 2, "not an output format this build writes"},
      {"--out o.wav --frobnicate", 2, "unknown option --frobnicate; try --help"},
      {"--out o.wav --tail 1e300", 2, "bad value for --tail"},
      {"--out o.wav --rate 1e12", 2, "bad value for --rate"},
      {"--out o.wav --program 16", 2, "no program 16"},
      {"--out o.wav --set Pitch=1", 2, "4 (Pitch) 6 (Pitch)"},
      {"--out o.wav --set Loudness=1", 2, "Loudness"},
      {"--out o.wav --set Level=1.5", 2, "bad value for --set"},
      {"--out o.wav --ramp Level=0:-1:0:1", 2, "bad value for --ramp"},
      {"--out o.wav --out p.wav", 2, "--out is given twice"},
      {"--in a.wav --in b.wav --out o.wav", 2, "--in is given twice"},
      {"--bits 16 --out o.ogg", 2, "--bits does not apply"},
      {"--bits 24 --out o.raw", 2, "--bits does not apply"},
      {"--out nodir/o.wav", 1, "nodir/o.wav: cannot create the file (No such file"},
      {"--out o.wav --save-chunk nodir/s.bin", 1, "nodir/s.bin: cannot create the file"},
  };
  for (const Case& c : cases) {
    const Result r = Run(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args << ": " << r.errors;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
  }
  // Every case failed before creating anything: only the two entries made above remain.
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "rate0.wav"}));
}

// The state and the audio are each written whole or not at all, and the
// state first: nothing the user had is lost to a render that fails.
TEST_F(RenderHost, DestinationsAreReplacedWholeOrNotAtAll) {
  WriteInput("in.wav", 2, SF_FORMAT_PCM_16);
  // A folder with an audio name, to be refused as a destination for either file.
  fs::create_directory(Path("folder.wav"));
  {
    std::ofstream kept(Path("kept.wav"), std::ios::binary);
    kept << "the user's earlier render";
  }
  struct Case {
    const char* args;
    const char* message;
  };
  // Audio and state aimed at one path are refused whether spelled alike, with ./, or naming a file
  // not yet there.
  const Case cases[] = {
      {"--out kept.wav --save-chunk kept.wav", "audio and the state to one file"},
      {"--out kept.wav --save-chunk ./kept.wav", "audio and the state to one file"},
      {"--out new.wav --save-chunk new.wav", "audio and the state to one file"},
      {"--out kept.wav --save-chunk folder.wav", "refusing to replace folder.wav"},
      {"--out folder.wav --save-chunk s.bin", "refusing to replace folder.wav"},
  };
  for (const Case& c : cases) {
    const Result r = Run(std::string("--in in.wav ") + c.args);
    EXPECT_EQ(r.exitCode, 1) << c.args;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
  }
  // kept.wav survives every case, including those where only the state destination was bad.
  EXPECT_EQ(ReadText(Path("kept.wav")), "the user's earlier render");
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder.wav", "in.wav", "kept.wav"}));
}

// Written through a fresh file: a link as destination keeps leading to its
// file, which keeps its permissions; a name as long as the system allows is
// no problem for the temporary file.
TEST_F(RenderHost, ReplacedDestinationsKeepTheirLinkAndMode) {
  {
    std::ofstream victim(Path("target.wav"), std::ios::binary);
    victim << "old";
  }
  // Mode 0600: the render must leave these bits on the file it replaces.
  fs::permissions(Path("target.wav"), fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("target.wav", Path("link.wav"));
  // 251 characters plus .bin make a 255-character name.
  const std::string longName(251, 'n');
  // No --in; the audio goes through link.wav and the state to the long name.
  ASSERT_EQ(Run("--out link.wav --save-chunk " + longName + ".bin").exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(Path("link.wav")));
  // The link still points at target.wav, which now holds a WAV file starting with RIFF.
  EXPECT_EQ(ReadText(Path("target.wav")).substr(0, 4), "RIFF");
  EXPECT_EQ(fs::status(Path("target.wav")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // 64 bytes: the 8-byte header and seven 8-byte values, the layout StateFile builds below.
  EXPECT_EQ(fs::file_size(Path(longName + ".bin")), 64u);
  // target.wav, link.wav and the .bin file: no temporary file is left.
  EXPECT_EQ(Files().size(), 3u);
}

// Ctrl-C, a termination request or a closed terminal half-way through a long
// render leave no temporary file.
TEST_F(RenderHost, InterruptedRendersLeaveNothing) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    // The render runs in a child so the test can signal it mid-way; a one-hour tail keeps it busy
    // well past the polling below.
    const pid_t render = fork();
    ASSERT_GE(render, 0);
    if (render == 0) {
      execl(CORVALENT_RENDER_PATH, CORVALENT_RENDER_PATH, "--quiet", "--tail", "3600", "--out",
            Path("long.wav").c_str(), static_cast<char*>(nullptr));
      // Reached only when execl fails; _exit keeps the child from running the rest of the test.
      _exit(127);
    }
    // Until the render is under way: audio in its temporary file.
    const auto writing = [&] {
      for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.file_size() > 0) return true;
      }
      return false;
    };
    // Polls every 10 ms for up to 500 tries, five seconds, until some file in the folder has
    // content.
    for (int i = 0; i < 500 && !writing(); ++i) usleep(10000);
    // The only entry is the render's temporary file; long.wav does not exist yet.
    EXPECT_EQ(Files().size(), 1u) << signal;
    kill(render, signal);
    int status = 0;
    waitpid(render, &status, 0);
    // The render must end by the very signal it got, not by exiting, and the next check requires
    // the folder to be empty.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
    EXPECT_TRUE(Files().empty()) << signal;
  }
}

void WriteBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One header and seven values, as the plug-in saves them.
std::vector<unsigned char> StateFile(int32_t version, double firstValue, size_t values = 7) {
  // A four-byte tag, then the version as a 32-bit integer in this machine's byte order, then each
  // value as a double; with the default 7 values the file is 8 + 56 = 64 bytes.
  std::vector<unsigned char> bytes = {'t', 'f', 'f', 'p'};
  bytes.resize(8);
  std::memcpy(bytes.data() + 4, &version, sizeof version);
  for (size_t i = 0; i < values; ++i) {
    const double v = i == 0 ? firstValue : 0.5;
    bytes.resize(bytes.size() + sizeof v);
    std::memcpy(bytes.data() + bytes.size() - sizeof v, &v, sizeof v);
  }
  return bytes;
}

// A state is taken only when it is one this plug-in saved; anything else
// ends the render with the reason, before anything is written.
TEST_F(RenderHost, LoadsOnlyWholeFiniteStatesOfThePlugIn) {
  // 64 bytes, the size of a saved state, but with no header.
  const std::vector<unsigned char> text(64, 'x');
  std::vector<unsigned char> bare = StateFile(0x10000, 0.25);
  // Drops the 8-byte tag and version, leaving only the seven values, which the render also takes.
  bare.erase(bare.begin(), bare.begin() + 8);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"saved", StateFile(0x10000, 0.25), 0, ""},
      {"bare values", bare, 0, ""},
      {"text", text, 1, "no state header"},
      {"version", StateFile(0x20000, 0.25), 1, "format version is unknown"},
      {"short", StateFile(0x10000, 0.25, 6), 1, "size does not fit"},
      {"long", StateFile(0x10000, 0.25, 8), 1, "size does not fit"},
      {"nan", StateFile(0x10000, std::nan("")), 1, "not a finite number"},
      {"infinite", StateFile(0x10000, HUGE_VAL), 1, "not a finite number"},
  };
  for (const Case& c : cases) {
    WriteBytes(Path("state.bin"), c.bytes);
    const Result r = Run("--load-chunk state.bin --out o.wav");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.errors;
    // For the accepted cases the message is empty, which find always locates at 0, so only the
    // exit code and the output are checked.
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.name << ": " << r.errors;
    // o.wav exists exactly when the render succeeded, and is removed so the next case starts
    // without it.
    EXPECT_EQ(fs::exists(Path("o.wav")), c.exitCode == 0) << c.name;
    fs::remove(Path("o.wav"));
  }
}

// What the render would otherwise drop or change without a word.
TEST_F(RenderHost, WarnsOfWhatIsNotHeard) {
  WriteInput("in.wav", 2, SF_FORMAT_FLOAT);
  const std::string whole = ReadText(Path("in.wav"));
  // The header still gives all 4800 frames.
  std::ofstream(Path("cut.wav"), std::ios::binary) << whole.substr(0, whole.size() / 2);
  // Five floats, 20 bytes; NaN and infinity are the two non-finite samples the warning counts.
  const float samples[] = {0.5f, NAN, 0.25f, INFINITY, 0.1f};
  std::ofstream(Path("odd.raw"), std::ios::binary)
      .write(reinterpret_cast<const char*>(samples), sizeof samples);
  struct Case {
    const char* args;
    const char* warning;
  };
  // in.wav lasts 4800 frames, 0.1 s at 48000 Hz, so a ramp ending at 1 s and a controller change
  // at 1 s both fall past its end.
  const Case cases[] = {
      {"--in cut.wav", "cut.wav ended after 2394 of the 4800 frames its header gives"},
      {"--in odd.raw", "odd.raw ends with 4 bytes that make no whole frame"},
      {"--in odd.raw", "2 input samples are not finite"},
      {"--in in.wav --ramp Level=0:1:0.05:1", "--ramp Level runs past the end"},
      {"--in in.wav --cc 1:9:100", "controller 9 is scheduled past the end"},
  };
  for (const Case& c : cases) {
    const Result r = Run(std::string(c.args) + " --out o.wav");
    // Each is a warning only: the render still exits 0.
    EXPECT_EQ(r.exitCode, 0) << c.args << ": " << r.errors;
    EXPECT_NE(r.errors.find(std::string("warning: ") + c.warning), std::string::npos)
        << c.args << ": " << r.errors;
  }
}

TEST_F(RenderHost, SnapshotToolRefusesWithOneLine) {
  fs::create_directory(Path("folder"));
  // A script line the snapshot tool cannot read, as the expected message shows.
  std::ofstream(Path("spin.txt")) << "tick 999999999\n";
  struct Case {
    const char* args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {"--out x.png --frobnicate", 2,
       "corvalent-snapshot: unknown option --frobnicate; try --help\n"},
      {"--out x.jpg", 2, "the snapshot is a PNG file; name it .png"},
      {"--out x.png --script folder", 1, "cannot read the script folder"},
      {"--out x.png --script spin.txt", 1, "line 1: cannot read \"tick 999999999\""},
  };
  for (const Case& c : cases) {
    // The snapshot tool runs without --quiet, in place of the render host.
    const Result r = Run(c.args, "", std::string("'") + CORVALENT_SNAPSHOT_PATH + "'");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << c.args << ": " << r.errors;
    // Each refusal is exactly one line of standard error.
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << c.args << ": " << r.errors;
  }
  // No x.png was written in any case.
  EXPECT_EQ(Files(), (std::vector<std::string>{"folder", "spin.txt"}));
}

}  // namespace
