/*
 * Runs ParseRenderOptions on argument lists built in the test, checking the options it fills in,
 * that help and version end the parse, that each malformed command line yields Error with a
 * one-line message starting with the expected text, and that only the formats this build writes
 * are offered and accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/RenderOptions.h"

namespace {

using Args = std::vector<const char*>;
using render::ParseOutcome;

ParseOutcome Parse(const Args& args, render::RenderOptions& options, std::string& error) {
  // The program name goes first, as in a real argv; the const_casts only fit the char** signature,
  // and the strings are literals.
  std::vector<char*> argv = {const_cast<char*>("corvalent-render")};
  for (const char* arg : args) argv.push_back(const_cast<char*>(arg));
  return render::ParseRenderOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderOptions, ReadsSchedulesAndSettingsInBothSpellings) {
  render::RenderOptions o;
  std::string error;
  // Options come in the split form and the --name=value form; in --set=6=1 the first = ends the
  // option name, leaving 6=1 as NAME=VALUE.
  ASSERT_EQ(Parse({"--out=x.wav", "--set", "Mode=0.77", "--set=6=1", "--ramp", "Pitch=0:1:0.5:2.5",
                   "--cc", "1.5:4:127:3", "--cc-ramp=9=0:127:1:5", "--process", "double",
                   "--block=300", "--program", "2", "--bits", "24"},
                  o, error),
            ParseOutcome::Render)
      << error;
  EXPECT_EQ(o.outputPath, "x.wav");
  ASSERT_EQ(o.settings.size(), 2u);
  EXPECT_EQ(o.settings[0].first, "Mode");
  EXPECT_EQ(o.settings[0].second, 0.77);
  // A parameter given by number stays the text 6 here.
  EXPECT_EQ(o.settings[1].first, "6");
  ASSERT_EQ(o.ramps.size(), 1u);
  EXPECT_EQ(o.ramps[0].parameter, "Pitch");
  EXPECT_EQ(o.ramps[0].startSeconds, 0.5);
  EXPECT_EQ(o.ramps[0].endSeconds, 2.5);
  ASSERT_EQ(o.controllers.size(), 2u);
  // --cc 1.5:4:127:3 reads as time, controller, value, channel; a single change has from and to
  // both 127.
  EXPECT_EQ(o.controllers[0].controller, 4);
  EXPECT_EQ(o.controllers[0].from, 127);
  EXPECT_EQ(o.controllers[0].to, 127);
  EXPECT_EQ(o.controllers[0].channel, 3);
  // --cc-ramp 9=0:127:1:5 moves controller 9 from 0 to 127 between 1 s and 5 s.
  EXPECT_EQ(o.controllers[1].controller, 9);
  EXPECT_EQ(o.controllers[1].to, 127);
  EXPECT_EQ(o.processKind, render::ProcessKind::Double);
  EXPECT_EQ(o.blockSize, 300);
  EXPECT_EQ(o.program, 2);
  EXPECT_EQ(o.bits, render::SampleBits::Pcm24);
}

TEST(RenderOptions, HelpAndVersionStopTheParse) {
  // -h wins over a later unknown option and --version over options already read, so these flags
  // decide the outcome whatever else is on the line.
  const struct {
    Args args;
    ParseOutcome outcome;
  } cases[] = {
      {{"--help"}, ParseOutcome::ShowHelp},
      {{"-h", "--frobnicate"}, ParseOutcome::ShowHelp},
      {{"--version"}, ParseOutcome::ShowVersion},
      {{"--out", "x.wav", "--version"}, ParseOutcome::ShowVersion},
  };
  for (const auto& c : cases) {
    render::RenderOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), c.outcome) << c.args[0];
  }
}

// Among the cases: a number after an unknown option is not reported as stray, repeats are caught
// across both spellings, and --pcm16 counts as --bits.
TEST(RenderOptions, RefusesMalformedCommandLinesWithOneLine) {
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{}, "--out is required; try --help"},
      {{"--out"}, "--out needs a value"},
      {{"--out", "x.wav", "--frobnicate"}, "unknown option --frobnicate; try --help"},
      {{"--out", "x.wav", "--frobnicate", "3"}, "unknown option --frobnicate; try --help"},
      {{"--out", "x.wav", "stray"}, "unexpected argument stray; try --help"},
      {{"--out", "x.wav", "--quiet=1"}, "--quiet takes no value"},
      {{"--out", "x.wav", "--set", "Mode"}, "bad value for --set"},
      {{"--out", "x.wav", "--set", "=0.5"}, "bad value for --set"},
      {{"--out", "x.wav", "--ramp", "Pitch=0:1:2"}, "bad value for --ramp"},
      {{"--out", "x.wav", "--ramp", "Pitch=0:1:2:1"}, "bad value for --ramp"},
      {{"--out", "x.wav", "--cc", "1:128:0"}, "bad value for --cc"},
      {{"--out", "x.wav", "--cc", "1:4:200"}, "bad value for --cc"},
      {{"--out", "x.wav", "--cc", "1:4:20:16"}, "bad value for --cc"},
      {{"--out", "x.wav", "--cc-ramp", "9=0:1e10:0:1"}, "bad value for --cc-ramp"},
      {{"--out", "x.wav", "--block", "0"},
       "bad value for --block: '0' (expected N from 1 to 65536)"},
      {{"--out", "x.wav", "--block", "2.5"}, "bad value for --block"},
      {{"--out", "x.wav", "--block", "1e10"}, "bad value for --block"},
      {{"--out", "x.wav", "--rate", "nan"}, "bad value for --rate"},
      {{"--out", "x.wav", "--rate", "7999"}, "bad value for --rate"},
      {{"--out", "x.wav", "--tail", "inf"}, "bad value for --tail"},
      {{"--out", "x.wav", "--bits", "8"}, "bad value for --bits"},
      {{"--out", "x.wav", "--process", "sideways"}, "bad value for --process"},
      {{"--out", "x.wav", "--set", "Level=1.5"},
       "bad value for --set: 'Level=1.5' (expected NAME=VALUE, VALUE from 0 to 1)"},
      {{"--out", "x.wav", "--ramp", "Level=0:-0.1:0:1"}, "bad value for --ramp"},
      {{"--out", "x.wav", "--out", "y.wav"}, "--out is given twice"},
      {{"--save-chunk", "a", "--out", "x.wav", "--save-chunk=b"}, "--save-chunk is given twice"},
      {{"--out", "x.mp4"}, "x.mp4: not an output format this build writes"},
      {{"--out", "x.raw", "--bits", "24"}, "--bits does not apply to x.raw"},
      {{"--out", "x.f32", "--pcm16"}, "--bits does not apply to x.f32"},
  };
  // Each case must give Error; rfind at position 0 checks that the message starts the error text,
  // and no newline may appear in it.
  for (const auto& c : cases) {
    render::RenderOptions o;
    std::string error;
    EXPECT_EQ(Parse(c.args, o, error), ParseOutcome::Error) << c.message;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

// The Windows build's libsndfile has no FLAC or Ogg: it neither offers nor
// takes them.
TEST(RenderOptions, OffersOnlyTheFormatsThisBuildWrites) {
#ifdef _WIN32
  // Without FLAC and Ogg, the usage text must not mention them and --out to them must not parse.
  const bool compressed = false;
#else
  const bool compressed = true;
#endif
  const std::string usage = render::UsageText();
  EXPECT_EQ(usage.find(".flac") != std::string::npos, compressed) << usage;
  EXPECT_EQ(usage.find(".ogg") != std::string::npos, compressed) << usage;
  EXPECT_NE(usage.find(".wav"), std::string::npos) << usage;
  for (const char* out : {"x.flac", "x.ogg"}) {
    render::RenderOptions o;
    std::string error;
    // Parsing yields Render for .flac and .ogg exactly when this build has them.
    EXPECT_EQ(Parse({"--out", out}, o, error) == ParseOutcome::Render, compressed) << error;
  }
}

}  // namespace
