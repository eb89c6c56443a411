// State blocks through effSetChunk: the first byte picks a bank or a program
// request, the rest is the block. Only a whole state may be taken; a refused
// one must leave every value as it was, an accepted one values the parameters
// can hold.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // One instance for the whole run: creating one costs more than the request.
  static FuzzInstance plug;
  const bool bank = (data[0] & 1) != 0;
  std::vector<uint8_t> block(data + 1, data + size);
  std::vector<float> before;
  for (int i = 0; i < plug.effect->numParams; ++i) {
    before.push_back(plug.effect->getParameter(plug.effect, i));
  }
  const vst::VstIntPtr taken =
      plug.Dispatch(vst::effSetChunk, bank ? 0 : 1, static_cast<vst::VstIntPtr>(block.size()),
                    block.empty() ? nullptr : block.data());
  // Taken exactly when it is a whole state: the header with format version
  // 0x10000 and one finite value per parameter, or those values alone.
  const bool header = block.size() >= 4 && std::memcmp(block.data(), "tffp", 4) == 0;
  const size_t start = header ? 8 : 0;
  int32_t version = 0x10000;
  if (header && block.size() >= 8) std::memcpy(&version, block.data() + 4, sizeof version);
  bool whole =
      version == 0x10000 && block.size() == start + 8 * static_cast<size_t>(plug.effect->numParams);
  for (size_t at = start; whole && at < block.size(); at += 8) {
    double value = 0.0;
    std::memcpy(&value, block.data() + at, sizeof value);
    whole = std::isfinite(value);
  }
  if ((taken == 1) != whole) __builtin_trap();
  if (taken == 0) {
    for (int i = 0; i < plug.effect->numParams; ++i) {
      if (plug.effect->getParameter(plug.effect, i) != before[static_cast<size_t>(i)])
        __builtin_trap();
    }
  }
  plug.ProcessAndCheck();
  void* saved = nullptr;
  const vst::VstIntPtr savedSize = plug.Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &saved);
  if (savedSize != 64 || saved == nullptr) __builtin_trap();
  return 0;
}
