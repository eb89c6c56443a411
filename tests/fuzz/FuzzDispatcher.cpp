// Sequences of host requests: each 16 input bytes are one call (opcode,
// index, value, opt, what ptr carries).

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/fuzz/FuzzInstance.h"

namespace {

struct Call {
  uint8_t opcode;
  int8_t index;
  uint8_t bufferKind;
  uint8_t textLength;
  int32_t value;
  float opt;
  uint8_t tail[4];
};
static_assert(sizeof(Call) == 16);

// The records an opcode reads or writes through ptr.
struct Records {
  char text[256 + 8];
  vst::VstPinProperties pin;
  vst::MidiKeyName key;
  vst::VstSpeakerArrangement arrangement;
  vst::VstEvents events;
  vst::VstMidiEvent midi;
  void* pointer;
};

// The record an opcode reads or writes through ptr; null for text opcodes.
void* Record(Records& r, const Call& c, vst::VstInt32 opcode) {
  switch (opcode) {
    case vst::effGetInputProperties:
    case vst::effGetOutputProperties:
      return &r.pin;
    case vst::effGetMidiKeyName:
      std::memcpy(&r.key.thisKeyNumber, c.tail, sizeof r.key.thisKeyNumber);
      return &r.key;
    case vst::effSetSpeakerArrangement:
      r.arrangement.numChannels = static_cast<int8_t>(c.tail[0]);
      return &r.arrangement;
    case vst::effProcessEvents:
      r.midi = {};
      r.midi.type = c.tail[0] % 3;
      r.midi.byteSize = sizeof r.midi;
      std::memcpy(r.midi.midiData, c.tail + 1, 3);
      r.events = {};
      r.events.numEvents = 1;
      r.events.events[0] = reinterpret_cast<vst::VstEvent*>(&r.midi);
      return &r.events;
    case vst::effGetChunk:
    case vst::effEditGetRect:
    case vst::effGetSpeakerArrangement:
      return &r.pointer;
    default:
      return nullptr;
  }
}

// A host passes nothing, or what the opcode expects: its record, or for text
// opcodes a buffer as large as the plug-in's longest text or a short text of
// the input's bytes.
void* Buffer(Records& r, const Call& c, vst::VstInt32 opcode) {
  if (c.bufferKind % 3 == 0) return nullptr;
  if (void* record = Record(r, c, opcode)) return record;
  if (c.bufferKind % 3 == 1) {
    std::memset(r.text, 'x', sizeof r.text);
    r.text[sizeof r.text - 1] = '\0';
    r.text[c.textLength % sizeof r.text] = '\0';
  } else {
    std::memcpy(r.text, c.tail, sizeof c.tail);
    r.text[sizeof c.tail] = '\0';
  }
  return r.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInstance plug;
  Records records{};
  for (size_t at = 0; at + sizeof(Call) <= size; at += sizeof(Call)) {
    Call c;
    std::memcpy(&c, data + at, sizeof c);
    const vst::VstInt32 opcode = c.opcode % 80;
    // Closing ends the instance; the fixture does that at the end. Opening an
    // editor needs a parent window, which a fuzz run does not have.
    if (opcode == vst::effClose || opcode == vst::effEditOpen) continue;
    void* ptr = Buffer(records, c, opcode);
    vst::VstIntPtr value = c.value;
    // Where value carries a pointer, it is the record or nothing.
    if (opcode == vst::effSetSpeakerArrangement || opcode == vst::effGetSpeakerArrangement) {
      value = (c.value & 1)
                  ? reinterpret_cast<vst::VstIntPtr>(opcode == vst::effSetSpeakerArrangement
                                                         ? static_cast<void*>(&records.arrangement)
                                                         : static_cast<void*>(&records.pointer))
                  : 0;
    }
    // effSetChunk reads value bytes from ptr: the size of what ptr holds.
    if (opcode == vst::effSetChunk)
      value = ptr ? static_cast<vst::VstIntPtr>(c.textLength % 72) : 0;
    plug.Dispatch(opcode, c.index, value, ptr, c.opt);
    if ((c.tail[3] & 3) == 0) plug.ProcessAndCheck();
  }
  plug.ProcessAndCheck();
  return 0;
}
