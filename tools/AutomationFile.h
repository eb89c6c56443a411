#pragma once
// Parameter steps and control changes at exact frames, one a line:
//   FRAME INDEX VALUE                    a parameter's normalised value
//   FRAME cc CONTROLLER VALUE [CHANNEL]  a MIDI control change
// as corvalent-live records them; the render host replays them.

#include <cstdio>
#include <string>
#include <vector>

#include "tools/PluginHost.h"

namespace render {

struct AutomationStep {
  long long frame = 0;
  int parameter = -1;  // a parameter step: its index and normalised value
  float value = 0.0f;
  int controller = -1;  // otherwise a control change
  int controllerValue = 0;
  int channel = 0;
};

// One line of the file, without its newline.
void WriteAutomationStep(std::FILE* file, const AutomationStep& step);

// Replays a file's steps block by block.
class StepAutomation {
 public:
  // Reads the file; false with error for a malformed line, frames out of
  // order, an unknown parameter, or a parameter step inside a block (the
  // plug-in takes parameters only between process calls, so a step that
  // does not start a block of blockSize frames cannot land on its frame).
  bool Load(const std::string& path, int blockSize, int parameterCount, std::string& error);

  // Sets the parameters stepping at firstFrame and adds the control changes
  // of [firstFrame, firstFrame + frames) to changes.
  void Apply(PluginHost& host, long long firstFrame, int frames,
             std::vector<PluginHost::ControlChange>& changes);

 private:
  std::vector<AutomationStep> steps_;
  size_t next_ = 0;
};

}  // namespace render
