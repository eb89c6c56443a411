/*
 * Every host call into a VST 2 effect lands in VSTDispatcher, which finds the binding behind the
 * AEffect record and routes the opcode. Idle and event opcodes run without taking the plug-in's
 * mutex; every other opcode runs with it held. effClose closes any open window and deletes the
 * binding. All remaining opcodes go to Dispatch, a switch that turns each one into calls on
 * IProcessorBase or on the binding. The small helpers above Dispatch copy text, answer capability
 * queries, unpack MIDI, fill pin records and apply speaker arrangements.
 */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "framework/core/Trace.h"
#include "framework/editor/IEditorBase.h"
#include "framework/vst/IProcessorVST.h"
#include "framework/vst/VSTCallbacks.h"

namespace {

// Returned after a vendor-specific display request has been handled, whether or not a parameter
// matched the requested index.
constexpr vst::VstIntPtr kVendorSpecificAnswer = 0xBEEF;
// Only a vendor-specific call that carries this index has a parameter's display formatted from
// opt; any other index answers 0.
constexpr vst::VstInt32 kVendorSpecificParamDisplay = 7;
// Announced block sizes above this are served in pieces of this size, so a
// broken host cannot make the plug-in allocate without bound.
constexpr vst::VstIntPtr kLargestScratchFrames = 8192;
// Sample rates outside (0, kHighestSampleRate] are not rates a host can run.
constexpr double kHighestSampleRate = 768000.0;

// Whether a pointer-sized host value is a valid int; always so on 32-bit hosts.
bool FitsInInt(vst::VstIntPtr value) {
  // Widening first keeps the comparison well defined. On a 64-bit host a value of 4294967296 is
  // above INT32_MAX, so it is rejected.
  const int64_t wide = value;
  return wide >= INT32_MIN && wide <= INT32_MAX;
}

// Texts go out whole, terminator included; hosts must offer enough room.
vst::VstIntPtr CopyText(void* ptr, const char* text) {
  // A null pointer writes nothing and returns 0. Callers that return this result straight to the
  // host pass that 0 on; otherwise the answer is 1.
  if (ptr == nullptr) return 0;
  std::strcpy(static_cast<char*>(ptr), text);
  return 1;
}

// Answers 1 to receiveVstTimeInfo for every plug-in. It answers 1 to the four MIDI capabilities
// only when the plug-in does MIDI. Any other text gets 0, which in VST 2 means "don't know" rather
// than "no".
vst::VstIntPtr CanDo(const IProcessorBase& plug, const char* text) {
  // Checked before tracing, because the trace formats the text with %s.
  if (text == nullptr) return 0;
  TracePoint("IProcessorVST::VSTDispatcher", __LINE__, "VSTCanDo(%s)", text);
  if (std::strcmp(text, "receiveVstTimeInfo") == 0) return 1;
  if (!plug.DoesMidi()) return 0;
  for (const char* midiCapability :
       {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent"}) {
    if (std::strcmp(text, midiCapability) == 0) return 1;
  }
  return 0;
}

// Runs on the audio thread without the lock. Each MIDI event becomes a MidiMessage that keeps its
// deltaFrames as the frame offset. Every other event type is handed back to the host unchanged.
// The answer is 1 for any non-null list.
vst::VstIntPtr ProcessEvents(IProcessorVST& binding, vst::VstEvents* events) {
  if (events == nullptr) return 0;
  // The record declares two entries; hosts allocate numEvents of them. Indexing
  // the declared array past two is undefined, so walk the entries by pointer.
  vst::VstEvent* const* entries = events->events;
  for (vst::VstInt32 i = 0; i < events->numEvents; ++i) {
    vst::VstEvent* event = entries[i];
    // A null slot in the host's array is skipped rather than read.
    if (event == nullptr) continue;
    if (event->type == vst::kVstMidiType) {
      const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
      MidiMessage message;
      message.frameOffset = midi->deltaFrames;
      // midiData holds plain chars, so a note-on status stored as -112 turns into 0x90 through the
      // cast instead of going negative.
      message.status = static_cast<uint8_t>(midi->midiData[0]);
      message.data1 = static_cast<uint8_t>(midi->midiData[1]);
      message.data2 = static_cast<uint8_t>(midi->midiData[2]);
      binding.Plug().QueueMidiMessage(message);
    } else {
      binding.ForwardEvent(event);
    }
  }
  // This 1 is returned whatever the queue or the host did with each event.
  return 1;
}

// Fails for a null record or any index outside [0, channels). Even indices carry the stereo flag,
// so channels pair up. With 4 inputs, indices 0 and 2 are flagged and the labels run "Input 1" to
// "Input 4". snprintf cuts a label to the record's field.
vst::VstIntPtr PinProperties(void* ptr, vst::VstInt32 index, int channels, const char* direction) {
  if (ptr == nullptr || index < 0 || index >= channels) return 0;
  auto* pin = static_cast<vst::VstPinProperties*>(ptr);
  pin->flags = vst::kVstPinIsActive;
  if (index % 2 == 0) pin->flags |= vst::kVstPinIsStereo;
  std::snprintf(pin->label, sizeof(pin->label), "%s %d", direction, index + 1);
  return 1;
}

// Connects the first n channels of the arrangement's count, disconnects the rest.
void ApplyArrangement(IProcessorBase& plug, const vst::VstSpeakerArrangement* arrangement,
                      bool inputs) {
  // A null arrangement leaves every connection as it was.
  if (arrangement == nullptr) return;
  const int channels = inputs ? plug.NInputs() : plug.NOutputs();
  int n = arrangement->numChannels;
  // Clamped to [0, channels]. Asking for 5 channels on a 2-channel side connects both. Asking for
  // -1 disconnects all of them.
  n = n < 0 ? 0 : (n > channels ? channels : n);
  if (inputs) {
    plug.ConnectInputs(0, n, true);
    // The second call covers the rest, so the last connection state of every channel is
    // overwritten.
    plug.ConnectInputs(n, channels - n, false);
  } else {
    plug.ConnectOutputs(0, n, true);
    plug.ConnectOutputs(n, channels - n, false);
  }
}

// Called with the mutex held. Unknown opcodes answer 0.
vst::VstIntPtr Dispatch(IProcessorVST& binding, vst::VstInt32 opcode, vst::VstInt32 index,
                        vst::VstIntPtr value, void* ptr, float opt) {
  IProcessorBase& plug = binding.Plug();
  // Looked up for every opcode, even those that do not take a parameter index. It may be null, and
  // each case that uses it checks first.
  IParameter* parameter = plug.Parameter(index);
  switch (opcode) {
    case vst::effOpen:
      binding.HostSpecificSetup();
      plug.ResetAllParameters();
      return 0;
    case vst::effSetProgram:
      if (!plug.DoesChunks()) plug.StoreCurrentPreset(nullptr);
      // An out-of-range program index changes nothing, and the host still gets 0.
      if (value >= 0 && value < plug.NPresets()) plug.SelectPreset(static_cast<int>(value));
      return 0;
    case vst::effGetProgram:
      return plug.CurrentPreset();
    case vst::effSetProgramName:
      if (ptr != nullptr) plug.StoreCurrentPreset(static_cast<const char*>(ptr));
      return 0;
    case vst::effGetProgramName:
      CopyText(ptr, plug.PresetName(plug.CurrentPreset()));
      return 0;
    case vst::effGetParamLabel:
      if (parameter != nullptr) CopyText(ptr, parameter->Label());
      return 0;
    case vst::effGetParamDisplay:
      if (parameter != nullptr && ptr != nullptr) {
        // Formats the parameter's current value, with false as the flag. The vendor-specific case
        // below formats the host's opt value with true instead.
        parameter->FormatDisplay(parameter->Value(), false, static_cast<char*>(ptr));
      }
      return 0;
    case vst::effGetParamName:
      if (parameter != nullptr) CopyText(ptr, parameter->Name());
      return 0;
    case vst::effSetSampleRate: {
      const double rate = static_cast<double>(opt);
      // opt arrives as a float. 44100 passes. 0, negative rates, NaN and anything above 768000
      // fail the test and leave the rate unchanged.
      if (rate > 0.0 && rate <= kHighestSampleRate) plug.ChangeSampleRate(rate);
      return 0;
    }
    case vst::effSetBlockSize:
      // 0 and negative sizes are ignored. 16384 is passed on as 8192.
      if (value > 0) {
        plug.ChangeBlockSize(
            static_cast<int>(value < kLargestScratchFrames ? value : kLargestScratchFrames));
      }
      return 0;
    case vst::effMainsChanged:
      // Any nonzero value activates the plug-in; only 0 deactivates it.
      plug.SetActive(value != 0);
      return 0;
    case vst::effEditGetRect:
      if (ptr == nullptr || !binding.HasEditor()) return 0;
      *static_cast<const vst::ERect**>(ptr) = &binding.EditorRect();
      return 1;
    case vst::effEditOpen: {
      IEditorBase* editor = binding.EnsureEditor();
      // The editor is built on the first open. The answer is 1 only when the window actually
      // opened.
      return editor != nullptr && editor->OpenEditorWindow(ptr) != nullptr ? 1 : 0;
    }
    case vst::effEditClose:
      // Closing when no editor was ever built answers 0.
      if (binding.Editor() == nullptr) return 0;
      binding.Editor()->CloseEditorWindow();
      return 1;
    case vst::effIdentify:
      return vst::kEffectIdentify;
    case vst::effGetChunk:
      // VST 2 uses index 0 to ask for the whole bank; the flag passes that distinction on.
      return plug.GetStateForHost(index == 0, static_cast<void**>(ptr));
    case vst::effSetChunk:
      // Size must be positive and fit an int. A 64-bit value of 3000000000 is refused before the
      // plug-in sees it.
      if (ptr == nullptr || value <= 0 || !FitsInInt(value)) return 0;
      return plug.SetStateFromHost(index == 0, ptr, static_cast<int>(value));
    case vst::effCanBeAutomated:
      // Every index is reported as automatable, including those with no parameter.
      return 1;
    case vst::effGetProgramNameIndexed: {
      if (ptr == nullptr) return 0;
      const char* name = plug.PresetName(index);
      CopyText(ptr, name);
      // Answers 1 only when the copied preset name is not empty.
      return name[0] != '\0' ? 1 : 0;
    }
    case vst::effGetInputProperties:
      return PinProperties(ptr, index, plug.NInputs(), "Input");
    case vst::effGetOutputProperties:
      return PinProperties(ptr, index, plug.NOutputs(), "Output");
    case vst::effGetPlugCategory:
      return vst::kPlugCategEffect;
    case vst::effSetSpeakerArrangement:
      // VST 2 carries the input arrangement in value and the output arrangement in ptr. Each side
      // is applied separately, and a null side is skipped.
      ApplyArrangement(plug, reinterpret_cast<const vst::VstSpeakerArrangement*>(value), true);
      ApplyArrangement(plug, static_cast<const vst::VstSpeakerArrangement*>(ptr), false);
      return 1;
    case vst::effGetEffectName:
      // These three return CopyText's result, so a null buffer answers 0.
      return CopyText(ptr, plug.EffectName());
    case vst::effGetVendorString:
      return CopyText(ptr, plug.VendorName());
    case vst::effGetProductString:
      return CopyText(ptr, plug.ProductName());
    case vst::effVendorSpecific: {
      if (index != kVendorSpecificParamDisplay || ptr == nullptr) return 0;
      // A value that does not fit an int becomes index -1. A null parameter skips the formatting.
      IParameter* target = plug.Parameter(FitsInInt(value) ? static_cast<int>(value) : -1);
      if (target != nullptr)
        target->FormatDisplay(static_cast<double>(opt), true, static_cast<char*>(ptr));
      return kVendorSpecificAnswer;
    }
    case vst::effCanDo:
      return CanDo(plug, static_cast<const char*>(ptr));
    case vst::effGetVstVersion:
      return vst::kVstVersion;
    case vst::effGetMidiKeyName: {
      if (ptr == nullptr) return 0;
      auto* key = static_cast<vst::MidiKeyName*>(ptr);
      // Cleared first, so a false answer still leaves the host an empty string.
      key->keyName[0] = '\0';
      return plug.GetMidiNoteName(key->thisKeyNumber, key->keyName) ? 1 : 0;
    }
    case vst::effGetSpeakerArrangement:
      // value and ptr each hold the address of a pointer slot, with 0 meaning the host did not
      // ask. The slots receive the binding's own arrangement records.
      if (value != 0) {
        *reinterpret_cast<vst::VstSpeakerArrangement**>(value) = binding.InputArrangement();
      }
      if (ptr != nullptr) {
        *static_cast<vst::VstSpeakerArrangement**>(ptr) = binding.OutputArrangement();
      }
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// A null record, or one without a binding, answers 0 for every opcode.
vst::VstIntPtr VSTDispatcher(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                             vst::VstIntPtr value, void* ptr, float opt) {
  IProcessorVST* binding = IProcessorVST::FromEffect(effect);
  if (binding == nullptr) return 0;
  // Idle opcodes skip the lock. effIdle does nothing here.
  if (opcode == vst::effEditIdle || opcode == vst::effIdle) {
    // The window's tick takes the lock itself where it needs it. The editor,
    // once built, stays until effClose.
    if (opcode == vst::effEditIdle && binding->Editor() != nullptr) {
      binding->Editor()->IdleEditorWindow();
    }
    return 0;
  }
  // Hosts send events on the audio thread, which must never wait.
  if (opcode == vst::effProcessEvents) {
    return ProcessEvents(*binding, static_cast<vst::VstEvents*>(ptr));
  }
  // From here on, every path unlocks before it returns.
  PlugMutex& mutex = binding->Plug().Mutex();
  mutex.Lock();
  TracePoint("IProcessorVST::VSTDispatcher", __LINE__, "%d(%s):%d:%d", opcode, OpcodeName(opcode),
             index, static_cast<int>(value));
  if (opcode == vst::effClose) {
    // A window left open would go on ticking while the effect is taken apart.
    if (binding->Editor() != nullptr) binding->Editor()->CloseEditorWindow();
    // The lock lives in the plug-in: release it before the plug-in goes.
    mutex.Unlock();
    // Deleting the binding takes the plug-in, its mutex and the AEffect record with it. The record
    // pointer the host holds is invalid after this call.
    delete binding;
    return 0;
  }
  // The result is computed under the lock and returned only after the unlock.
  const vst::VstIntPtr result = Dispatch(*binding, opcode, index, value, ptr, opt);
  mutex.Unlock();
  return result;
}
