/*
 * Wraps a render::PluginHost that holds the VST 2.4 module, opened, configured at kSampleRate with
 * 1024-frame blocks and activated by the constructor. Audio goes through ProcessInBlocks, and
 * chunks are copied between char and byte vectors.
 */
#include "tests/vst3/Vst24Instance.h"

#include <string>

namespace vst3test {

Vst24Instance::Vst24Instance() {
  std::string error;
  open_ = host_.Open(CORVALENT_VST_MODULE_PATH, error);
  // When the open fails, the host is neither configured nor activated, and Valid() reports false.
  if (!open_) return;
  host_.Configure(kSampleRate, 1024);
  host_.SetActive(true);
}

void Vst24Instance::SendControlChange(int controller, int value) {
  host_.SendControlChanges({{0, 0, controller, value}});
}

Stereo Vst24Instance::Process(const Stereo& input, int blockFrames) {
  return ProcessInBlocks(input, blockFrames, [this](float** in, float** out, int frames) {
    host_.Process(render::ProcessKind::Replacing, in, out, nullptr, nullptr, frames);
  });
}

std::vector<uint8_t> Vst24Instance::GetChunk() {
  const std::vector<char> chunk = host_.GetChunk(false);
  return {chunk.begin(), chunk.end()};
}

bool Vst24Instance::SetChunk(const std::vector<uint8_t>& chunk) {
  return host_.SetChunk({chunk.begin(), chunk.end()}, false);
}

}  // namespace vst3test
