// State chunk files as corvalent-render's --load-chunk and --save-chunk take
// them: the bytes after the first are the file, read by the host's reader and
// handed to the plug-in as a bank (first byte odd) or program chunk. A chunk
// the plug-in takes is saved through the host's writer, and the saved file
// must load again to the very same values.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzInstance.h"
#include "tests/fuzz/ScratchFile.h"
#include "tools/ChunkFile.h"
#include "tools/OutputFile.h"

namespace {

// As the host does: a copy the plug-in may read until the call returns.
bool SetChunk(FuzzInstance& plug, std::vector<char> chunk, bool bank) {
  return plug.Dispatch(vst::effSetChunk, bank ? 0 : 1, static_cast<vst::VstIntPtr>(chunk.size()),
                       chunk.data()) == 1;
}

std::vector<char> GetChunk(FuzzInstance& plug, bool bank) {
  void* data = nullptr;
  const vst::VstIntPtr size = plug.Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
  if (size <= 0 || data == nullptr) __builtin_trap();
  const char* bytes = static_cast<const char*>(data);
  return std::vector<char>(bytes, bytes + size);
}

std::vector<float> Parameters(FuzzInstance& plug) {
  std::vector<float> values;
  for (int i = 0; i < plug.effect->numParams; ++i) {
    values.push_back(plug.effect->getParameter(plug.effect, i));
  }
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // One instance for the whole run: a chunk the plug-in takes sets every
  // parameter, one it refuses none.
  static FuzzInstance plug;
  static const ScratchFile loaded("load.chunk");
  static const ScratchFile saved("save.chunk");
  const bool bank = (data[0] & 1) != 0;
  loaded.Write(data + 1, size - 1);

  std::vector<char> chunk;
  std::string error;
  const bool read = render::ReadChunkFile(loaded.Path(), chunk, error);
  // Only an empty file is refused at this size, and the bytes come whole.
  if (read != (size > 1) || (!read && error.empty())) __builtin_trap();
  if (read && (chunk.size() != size - 1 || std::memcmp(chunk.data(), data + 1, size - 1) != 0)) {
    __builtin_trap();
  }
  if (!read || !SetChunk(plug, chunk, bank)) return 0;
  plug.ProcessAndCheck();

  const std::vector<float> taken = Parameters(plug);
  const std::vector<char> state = GetChunk(plug, bank);
  {
    render::OutputFile out(saved.Path());
    if (!out.Create(error) || !render::WriteChunkFile(out.TakeDescriptor(), state, error) ||
        !out.Commit(error)) {
      __builtin_trap();
    }
  }
  std::vector<char> reread;
  if (!render::ReadChunkFile(saved.Path(), reread, error) || reread != state) __builtin_trap();
  if (!SetChunk(plug, reread, bank) || Parameters(plug) != taken) __builtin_trap();
  return 0;
}
