#pragma once
// The VST 2.4 module built beside the bundle, one instance opened at the test
// rate through the render host's plug-in host: the reference the VST 3
// binding must sound like, on every target.

#include <cstdint>
#include <vector>

#include "tests/vst3/Vst3TestHost.h"
#include "tools/PluginHost.h"

namespace vst3test {

class Vst24Instance {
 public:
  Vst24Instance();
  bool Valid() const { return open_; }
  void SetParameter(int index, float normalized) { host_.SetParameter(index, normalized); }
  float GetParameter(int index) { return host_.GetParameter(index); }
  // A control change on the first channel, at the start of the next block.
  void SendControlChange(int controller, int value);
  Stereo Process(const Stereo& input, int blockFrames);
  std::vector<uint8_t> GetChunk();
  bool SetChunk(const std::vector<uint8_t>& chunk);

 private:
  render::PluginHost host_;
  bool open_ = false;
};

}  // namespace vst3test
