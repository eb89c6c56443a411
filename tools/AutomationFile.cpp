/*
 * Reads and writes the text form of step automation. Each line holds either "FRAME INDEX VALUE"
 * for a parameter or "FRAME cc CONTROLLER VALUE [CHANNEL]" for a controller. Load validates every
 * line and keeps the steps in frame order. Apply then uses a persistent cursor to consume the
 * steps as blocks advance, setting parameters at once and turning controller steps into changes
 * placed at an offset within the block.
 */
#include "tools/AutomationFile.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace render {
namespace {

// Only a whole decimal number passes: "12x" fails on the trailing text, "" fails, and an
// out-of-range value fails through ERANGE.
bool ParseWhole(const std::string& text, long long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoll(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && errno == 0;
}

bool ParseSmall(const std::string& text, int lowest, int highest, int& value) {
  long long number = 0;
  if (!ParseWhole(text, number) || number < lowest || number > highest) return false;
  value = static_cast<int>(number);
  return true;
}

// Reads what WriteAutomationStep writes: nine significant digits give every
// float back exactly.
bool ParseLine(const std::vector<std::string>& fields, int parameterCount, AutomationStep& step) {
  // Step frames must be non-negative, and a line needs at least three fields before either form is
  // tried.
  if (fields.size() < 3 || !ParseWhole(fields[0], step.frame) || step.frame < 0) return false;
  if (fields[1] == "cc") {
    // The channel is optional; when it is omitted, step.channel keeps its initial value.
    return (fields.size() == 4 || fields.size() == 5) &&
           ParseSmall(fields[2], 0, 127, step.controller) &&
           ParseSmall(fields[3], 0, 127, step.controllerValue) &&
           (fields.size() == 4 || ParseSmall(fields[4], 0, 15, step.channel));
  }
  char* end = nullptr;
  step.value = std::strtof(fields[2].c_str(), &end);
  // A NaN value fails both range comparisons and is rejected; the index must be a valid parameter
  // of the loaded plug-in.
  return fields.size() == 3 && ParseSmall(fields[1], 0, parameterCount - 1, step.parameter) &&
         *end == '\0' && step.value >= 0.0f && step.value <= 1.0f;
}

}  // namespace

void WriteAutomationStep(std::FILE* file, const AutomationStep& step) {
  // A non-negative parameter marks a parameter step here and in Apply; other steps are written as
  // controller lines.
  if (step.parameter >= 0) {
    std::fprintf(file, "%lld %d %.9g\n", step.frame, step.parameter,
                 static_cast<double>(step.value));
  } else {
    std::fprintf(file, "%lld cc %d %d %d\n", step.frame, step.controller, step.controllerValue,
                 step.channel);
  }
}

bool StepAutomation::Load(const std::string& path, int blockSize, int parameterCount,
                          std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the automation file " + path;
    return false;
  }
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const std::string where = path + ":" + std::to_string(number) + ": ";
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string field; words >> field;) fields.push_back(field);
    // Blank lines and lines whose first field begins with '#' are skipped, though they still count
    // toward line numbers in messages.
    if (fields.empty() || fields[0][0] == '#') continue;
    AutomationStep step;
    if (!ParseLine(fields, parameterCount, step)) {
      error = where + "expected 'FRAME INDEX VALUE' (index 0 to " +
              std::to_string(parameterCount - 1) +
              ", value 0 to 1) or 'FRAME cc CONTROLLER VALUE [CHANNEL]'";
      return false;
    }
    // Equal frames are allowed, so several steps can share a frame.
    if (!steps_.empty() && step.frame < steps_.back().frame) {
      error = where + "frames go backwards";
      return false;
    }
    // Parameters are set only at block starts. For example, with a block of 256, frame 512 is
    // accepted and frame 500 is rejected.
    if (step.parameter >= 0 && step.frame % blockSize != 0) {
      error = where + "a parameter step at frame " + std::to_string(step.frame) +
              " does not start a block of " + std::to_string(blockSize) +
              " frames; give --block the period it was recorded with";
      return false;
    }
    steps_.push_back(step);
  }
  return true;
}

void StepAutomation::Apply(PluginHost& host, long long firstFrame, int frames,
                           std::vector<PluginHost::ControlChange>& changes) {
  // next_ persists between calls, so blocks must come in increasing order. A block from frame 0
  // with 256 frames applies every step before frame 256 that has not already been applied.
  for (; next_ < steps_.size() && steps_[next_].frame < firstFrame + frames; ++next_) {
    const AutomationStep& step = steps_[next_];
    if (step.parameter >= 0) {
      host.SetParameter(step.parameter, step.value);
    } else {
      // A controller step's frame becomes an offset from the block's first frame.
      changes.push_back({static_cast<int>(step.frame - firstFrame), step.channel, step.controller,
                         step.controllerValue});
    }
  }
}

}  // namespace render
