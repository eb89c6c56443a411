#pragma once
// Plays the scheduled parameter ramps and controller sweeps into a plug-in,
// one block at a time.

#include <vector>

#include "tools/AutomationFile.h"
#include "tools/PluginHost.h"
#include "tools/RenderOptions.h"

namespace render {

class Automation {
 public:
  // Hosts move automation at least this often, however long their blocks.
  static constexpr int kMaxFramesBetweenUpdates = 32;

  // Resolves the ramps' parameter names; false with error for an unknown or
  // ambiguous one.
  bool Prepare(const RenderOptions& options, PluginHost& host, double sampleRate,
               std::string& error);

  // The longest process call that keeps ramps moving smoothly: blockSize, or
  // kMaxFramesBetweenUpdates while anything is scheduled.
  int CallFrames(int blockSize) const;

  // Parameter ramps take the value of the block's first frame; control changes
  // land on the frame where their 7-bit value changes.
  void ApplyBlock(PluginHost& host, long long firstFrame, int frames);

 private:
  struct ResolvedRamp {
    int index;
    ParameterRamp ramp;
    float lastSent;
  };
  struct PendingController {
    ControllerRamp ramp;
    int lastSent;
  };

  std::vector<ResolvedRamp> ramps_;
  std::vector<PendingController> controllers_;
  StepAutomation steps_;
  double sampleRate_ = 48000.0;
};

// The linear path from `from` at start to `to` at end, held outside.
double RampValue(double from, double to, double startSeconds, double endSeconds, double seconds);

}  // namespace render
