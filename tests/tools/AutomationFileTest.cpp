/*
 * Checks that lines written by WriteAutomationStep are read back by StepAutomation::Load, and that
 * Load refuses each malformed or misplaced line with a message carrying its line number. Every
 * Load here gets a 64-frame block and 7 parameters, so parameters 0 to 6 exist and parameter steps
 * must fall on multiples of 64.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tools/AutomationFile.h"

namespace {

constexpr int kBlock = 64;
constexpr int kParameters = 7;

std::string Written(const std::string& text) {
  // Named after the running test, so calls within one test reuse one file.
  const std::string path = ::testing::TempDir() + "automation_" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before Load
  // opens it.
  std::ofstream(path) << text;
  return path;
}

TEST(AutomationFile, ReadsWhatTheLiveHostWrites) {
  const std::string path = ::testing::TempDir() + "automation_written.txt";
  std::FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("# a comment, then a blank line\n\n", file);
  render::AutomationStep step;
  step.frame = 128;
  step.parameter = 4;
  step.value = 0.1f;
  render::WriteAutomationStep(file, step);
  // Clears the earlier fields so none carry into the control change at frame 131, which need not
  // start a block.
  step = {};
  step.frame = 131;
  step.controller = 12;
  step.controllerValue = 127;
  step.channel = 15;
  render::WriteAutomationStep(file, step);
  std::fclose(file);
  std::ifstream back(path);
  std::string text;
  for (std::string line; std::getline(back, line);) text += line + "\n";
  // 0.1f comes back as 0.100000001: nine significant digits, enough for the float to read back
  // unchanged.
  EXPECT_NE(text.find("\n128 4 0.100000001\n131 cc 12 127 15\n"), std::string::npos) << text;

  render::StepAutomation automation;
  std::string error;
  EXPECT_TRUE(automation.Load(path, kBlock, kParameters, error)) << error;
}

TEST(AutomationFile, RefusesWhatCannotLandOnItsFrame) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 7 0.5\n", ":1: expected"},      // no parameter 7
      {"0 4 1.5\n", ":1: expected"},      // beyond the normalised range
      {"0 4 nan\n", ":1: expected"},      //
      {"0 4 0.5 0.7\n", ":1: expected"},  // a field too many
      {"-64 4 0.5\n", ":1: expected"},    // before the start
      {"0 4\n", ":1: expected"},          //
      {"0 cc 128 1\n", ":1: expected"},   // no controller 128
      {"0 cc 4 1 16\n", ":1: expected"},  // no channel 16
      {"0 4 0.5\n10 4 0.6\n", ":2: a parameter step at frame 10 does not start a block of 64"},
      {"64 cc 4 1\n0 cc 4 2\n", ":2: frames go backwards"},
  };
  for (const auto& c : cases) {
    render::StepAutomation automation;
    std::string error;
    EXPECT_FALSE(automation.Load(Written(c.text), kBlock, kParameters, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave " << error;
  }
  render::StepAutomation automation;
  std::string error;
  // The suffix names a file never written, so Load cannot read it.
  EXPECT_FALSE(automation.Load(Written("") + ".missing", kBlock, kParameters, error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(AutomationFile, ControlChangesMayFallInsideABlock) {
  render::StepAutomation automation;
  std::string error;
  EXPECT_TRUE(automation.Load(Written("0 4 0\n10 cc 4 100\n10 cc 4 101 2\n640 6 1\n"), kBlock,
                              kParameters, error))
      << error;
}

}  // namespace
