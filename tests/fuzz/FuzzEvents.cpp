// Event lists through effProcessEvents, between blocks: each 12 input bytes
// make one event (type, deltaFrames, three MIDI bytes, flags); a zero type
// byte leaves a null entry in the list.

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kEventBytes = 12;
  // One instance for the whole run: creating one costs more than the request.
  static FuzzInstance plug;
  const size_t count = size / kEventBytes;
  std::vector<vst::VstMidiEvent> events(count);
  // VstEvents ends in a two-entry array that hosts extend.
  std::vector<vst::VstEvent*> table(count + 2, nullptr);
  for (size_t k = 0; k < count; ++k) {
    const uint8_t* bytes = data + k * kEventBytes;
    vst::VstMidiEvent& e = events[k];
    e.type = bytes[0] % 8;
    e.byteSize = sizeof e;
    std::memcpy(&e.deltaFrames, bytes + 1, sizeof e.deltaFrames);
    e.midiData[0] = static_cast<char>(bytes[5]);
    e.midiData[1] = static_cast<char>(bytes[6]);
    e.midiData[2] = static_cast<char>(bytes[7]);
    std::memcpy(&e.flags, bytes + 8, sizeof e.flags);
    if (bytes[0] != 0) table[k] = reinterpret_cast<vst::VstEvent*>(&e);
  }
  std::vector<uint8_t> listBytes(sizeof(vst::VstEvents) + count * sizeof(vst::VstEvent*));
  auto* list = reinterpret_cast<vst::VstEvents*>(listBytes.data());
  list->numEvents = static_cast<vst::VstInt32>(count);
  std::memcpy(list->events, table.data(), count * sizeof(vst::VstEvent*));
  if (plug.Dispatch(vst::effProcessEvents, 0, 0, list) != 1) __builtin_trap();
  plug.ProcessAndCheck();
  return 0;
}
