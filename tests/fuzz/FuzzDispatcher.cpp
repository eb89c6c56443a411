// Sequences of host requests: each 16 input bytes are one call (opcode,
// index, value, opt, what ptr carries).

#include <cstdint>
#include <cstring>
#include <string>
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

// What a request sequence can change that outlives it: every program's name
// and values, the current program, the channels connected, the rate, block
// size and switch. Creating an instance (its editor's surface cleared and
// drawn) costs more than ten restorings, so one instance serves the whole run
// and is put back to its first state before each input.
class Pristine {
 public:
  explicit Pristine(FuzzInstance& plug) {
    vst::AEffect* e = plug.effect;
    for (int program = 0; program < e->numPrograms; ++program) {
      plug.Dispatch(vst::effSetProgram, 0, program);
      names_.push_back(ProgramName(plug, program));
      values_.emplace_back();
      for (int i = 0; i < e->numParams; ++i) values_.back().push_back(e->getParameter(e, i));
    }
    plug.Dispatch(vst::effSetProgram, 0, 0);
  }

  void Restore(FuzzInstance& plug) const {
    vst::AEffect* e = plug.effect;
    plug.Dispatch(vst::effMainsChanged, 0, 0);
    vst::VstSpeakerArrangement inputs{}, outputs{};
    inputs.numChannels = e->numInputs;
    outputs.numChannels = e->numOutputs;
    plug.Dispatch(vst::effSetSpeakerArrangement, 0, reinterpret_cast<vst::VstIntPtr>(&inputs),
                  &outputs);
    // Each program is stored from the parameters under its own name; the
    // first is left current.
    for (int program = e->numPrograms - 1; program >= 0; --program) {
      const size_t p = static_cast<size_t>(program);
      plug.Dispatch(vst::effSetProgram, 0, program);
      for (int i = 0; i < e->numParams; ++i)
        e->setParameter(e, i, values_[p][static_cast<size_t>(i)]);
      std::string name = names_[p];
      plug.Dispatch(vst::effSetProgramName, 0, 0, name.data());
    }
    plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, FuzzInstance::kSampleRateHz);
    plug.Dispatch(vst::effSetBlockSize, 0, FuzzInstance::kFrames);
    plug.Dispatch(vst::effMainsChanged, 0, 1);
    // A state the restoring missed would let one input's requests decide the
    // next one's outcome, and a crash found so would not reproduce alone.
    if (plug.Dispatch(vst::effGetProgram) != 0) __builtin_trap();
    for (int program = 0; program < e->numPrograms; ++program) {
      if (ProgramName(plug, program) != names_[static_cast<size_t>(program)]) __builtin_trap();
    }
    for (int i = 0; i < e->numParams; ++i) {
      if (e->getParameter(e, i) != values_[0][static_cast<size_t>(i)]) __builtin_trap();
    }
  }

 private:
  static std::string ProgramName(FuzzInstance& plug, int program) {
    char name[256] = {};
    plug.Dispatch(vst::effGetProgramNameIndexed, program, 0, name);
    return name;
  }

  std::vector<std::string> names_;
  std::vector<std::vector<float>> values_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzInstance plug;
  static const Pristine pristine(plug);
  pristine.Restore(plug);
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
