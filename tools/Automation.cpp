/*
 * Drives plug-in automation one block at a time. Prepare resolves the ramps' parameter names and
 * loads any step file. The caller then calls ApplyBlock for consecutive blocks no longer than
 * CallFrames allows. Parameter ramps are sampled once per block, while controller sweeps are
 * sampled per frame. The controller changes are merged with the file's steps, ordered by frame
 * offset and sent together.
 */
#include "tools/Automation.h"

#include <algorithm>

namespace render {

// For example, a ramp from 0 to 1 over 2 to 4 seconds gives 0.5 at 3 seconds. When start equals
// end, one of the two checks above always returns, so the division is never by zero.
double RampValue(double from, double to, double startSeconds, double endSeconds, double seconds) {
  if (seconds <= startSeconds) return from;
  if (seconds >= endSeconds) return to;
  return from + (to - from) * ((seconds - startSeconds) / (endSeconds - startSeconds));
}

bool Automation::Prepare(const RenderOptions& options, PluginHost& host, double sampleRate,
                         std::string& error) {
  sampleRate_ = sampleRate;
  for (const ParameterRamp& ramp : options.ramps) {
    const int index = host.FindParameter(ramp.parameter, error);
    if (index < 0) return false;
    // The -1 start makes the first block send its value unless that value happens to be -1.
    ramps_.push_back({index, ramp, -1.0f});
  }
  // -1 lies outside the 7-bit range, so a sweep's first computed value is always sent.
  for (const ControllerRamp& ramp : options.controllers) controllers_.push_back({ramp, -1});
  return options.automationPath.empty() ||
         steps_.Load(options.automationPath, options.blockSize, host.ParameterCount(), error);
}

int Automation::CallFrames(int blockSize) const {
  const bool scheduled = !ramps_.empty() || !controllers_.empty();
  return scheduled ? std::min(blockSize, kMaxFramesBetweenUpdates) : blockSize;
}

void Automation::ApplyBlock(PluginHost& host, long long firstFrame, int frames) {
  const double blockStart = static_cast<double>(firstFrame) / sampleRate_;
  for (ResolvedRamp& r : ramps_) {
    const float value = static_cast<float>(
        RampValue(r.ramp.from, r.ramp.to, r.ramp.startSeconds, r.ramp.endSeconds, blockStart));
    if (value != r.lastSent) {
      host.SetParameter(r.index, value);
      r.lastSent = value;
    }
  }

  std::vector<PluginHost::ControlChange> changes;
  for (int offset = 0; offset < frames; ++offset) {
    const double seconds = static_cast<double>(firstFrame + offset) / sampleRate_;
    for (PendingController& c : controllers_) {
      // Frames before the start send nothing, and once the final value has been sent the sweep
      // costs nothing more.
      if (seconds < c.ramp.startSeconds || c.lastSent == c.ramp.to) continue;
      const int value = static_cast<int>(
          RampValue(c.ramp.from, c.ramp.to, c.ramp.startSeconds, c.ramp.endSeconds, seconds) + 0.5);
      if (value != c.lastSent) {
        changes.push_back({offset, c.ramp.channel, c.ramp.controller, value});
        c.lastSent = value;
      }
    }
  }
  steps_.Apply(host, firstFrame, frames, changes);
  // The stable sort keeps changes at the same offset in insertion order: sweeps first, then the
  // file's steps.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const auto& a, const auto& b) { return a.deltaFrames < b.deltaFrames; });
  host.SendControlChanges(changes);
}

}  // namespace render
