#pragma once
// The command line of corvalent-render: one table of options, which both
// parses the arguments and writes the usage text.

#include <string>
#include <utility>
#include <vector>

#include "tools/AudioStream.h"
#include "tools/PluginHost.h"

namespace render {

// A parameter moved linearly from one normalised value to another.
struct ParameterRamp {
  std::string parameter;  // name or index
  double from = 0.0;
  double to = 0.0;
  double startSeconds = 0.0;
  double endSeconds = 0.0;
};

// A MIDI controller moved linearly through 7-bit values; a single control
// change is a ramp with equal ends and times.
struct ControllerRamp {
  int controller = 0;
  int channel = 0;
  int from = 0;
  int to = 0;
  double startSeconds = 0.0;
  double endSeconds = 0.0;
};

// Sample rates the host accepts, from the demo, raw files and file headers.
constexpr double kLowestSampleRate = 8000.0;
constexpr double kHighestSampleRate = 384000.0;

struct RenderOptions {
  std::string pluginPath;  // empty: the module built beside the executable
  std::string inputPath;   // empty: the demo riff
  std::string outputPath;
  std::string productString = "corvalent-render";
  RawFormat raw;
  SampleBits bits = SampleBits::FollowInput;
  int blockSize = 512;
  double tailSeconds = 0.0;
  ProcessKind processKind = ProcessKind::Replacing;
  int program = -1;
  std::vector<std::pair<std::string, double>> settings;
  std::vector<ParameterRamp> ramps;
  std::vector<ControllerRamp> controllers;
  std::string automationPath;
  std::string loadChunkPath;
  std::string saveChunkPath;
  bool bankChunk = false;
  bool listOnly = false;
  bool quiet = false;
  bool editor = false;
};

enum class ParseOutcome { Render, ShowHelp, ShowVersion, Error };

// Error: a one-line message in error. Options take their value as the next
// argument or after "=" ("--block 64" or "--block=64").
ParseOutcome ParseRenderOptions(int argc, char** argv, RenderOptions& options, std::string& error);

// The usage text, written from the option table.
std::string UsageText();

// A parameter setting as every tool's --set takes it, and the rule it keeps:
// a name (or index), "=", and a normalised value. False for anything else.
inline constexpr const char* kParameterSettingRule = "NAME=VALUE, VALUE from 0 to 1";
bool ParseParameterSetting(const std::string& text, std::pair<std::string, double>& setting);

}  // namespace render
