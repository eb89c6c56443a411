/*
 * Drives a VST 2.4 effect from the host side. Open loads the module, calls its entry point with
 * HostCallback and checks the magic number. It then stores this object in the effect's user field,
 * so later callbacks reach Answer; Configure and SetActive follow before any processing. Text
 * queries, parameters, programs, chunks, MIDI control changes, audio processing and the editor all
 * go through Dispatch or through the effect's function pointers. Answer replies to the plug-in's
 * requests from one time record. Unless a listener is set, it also tallies automation, edit
 * gestures and received events under activityMutex_.
 */
#include "tools/PluginHost.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace render {
namespace {

// Larger than any text the interface defines, for plug-ins that overrun the
// nominal lengths.
constexpr size_t kTextBufferSize = 512;
// Control changes beyond this count are handed over in several successive lists.
constexpr size_t kEventsPerList = 64;

// Laid out as VstEvents with a longer entry array.
struct EventList {
  vst::VstInt32 numEvents;
  vst::VstIntPtr reserved;
  vst::VstEvent* events[kEventsPerList];
};
// The plug-in reads the list through the VstEvents layout, so this entry array must start where
// the VstEvents array starts.
static_assert(offsetof(EventList, events) == offsetof(vst::VstEvents, events));

constexpr vst::VstIntPtr kHostVendorVersion = 10000;  // 1.0.0, decimal

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

void CopyText(const std::string& text, void* ptr, size_t capacity) {
  if (ptr == nullptr) return;
  // capacity counts the terminating NUL: with a capacity of 64, at most 63 characters are copied.
  const size_t length = std::min(text.size(), capacity - 1);
  std::memcpy(ptr, text.data(), length);
  static_cast<char*>(ptr)[length] = '\0';
}

}  // namespace

PluginHost::~PluginHost() {
  // effClose is the last call made to the plug-in, and it is sent only when Open obtained a valid
  // effect.
  if (effect_ != nullptr) Dispatch(vst::effClose);
}

bool PluginHost::Open(const std::string& modulePath, std::string& error) {
  module_ = LoadPluginModule(modulePath, error);
  if (!module_) return false;
  const vst::VstPluginMainProc entry = module_->EntryPoint();
  if (entry == nullptr) {
    error = modulePath + " has no VSTPluginMain or main export";
    return false;
  }
  effect_ = entry(&PluginHost::HostCallback);
  if (effect_ == nullptr || effect_->magic != vst::kEffectMagic) {
    // Resetting effect_ keeps the destructor from sending effClose to a record that failed the
    // check.
    effect_ = nullptr;
    error = modulePath + " did not return a VST 2.4 effect";
    return false;
  }
  // From here on, HostCallback finds this object; calls made during the entry point got the
  // fallback answers instead.
  effect_->user = this;
  // The time record starts at 120 beats per minute in 4/4, playing, with tempo and time signature
  // marked valid; Configure later fills in the sample rate.
  timeInfo_.tempo = 120.0;
  timeInfo_.timeSigNumerator = 4;
  timeInfo_.timeSigDenominator = 4;
  timeInfo_.flags = vst::kVstTransportPlaying | vst::kVstTempoValid | vst::kVstTimeSigValid;
  Dispatch(vst::effOpen);
  return true;
}

void PluginHost::Configure(double sampleRate, int blockSize) {
  timeInfo_.sampleRate = sampleRate;
  Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  Dispatch(vst::effSetBlockSize, 0, blockSize);
}

void PluginHost::SetActive(bool active) {
  Dispatch(vst::effMainsChanged, 0, active ? 1 : 0);
}

bool PluginHost::CanProcess(ProcessKind kind) const {
  switch (kind) {
    case ProcessKind::Replacing:
      return effect_->processReplacing != nullptr;
    case ProcessKind::Accumulating:
      return effect_->process != nullptr;
    // Double processing needs both the function pointer and the capability flag; Replacing and
    // Accumulating need only their pointer.
    case ProcessKind::Double:
      return effect_->processDoubleReplacing != nullptr &&
             (effect_->flags & vst::effFlagsCanDoubleReplacing) != 0;
  }
  return false;
}

std::string PluginHost::TextRequest(vst::VstInt32 opcode, int index) {
  char text[kTextBufferSize] = {};
  Dispatch(opcode, index, 0, text);
  // The last byte is forced to NUL, so an overlong reply still yields a terminated string.
  text[kTextBufferSize - 1] = '\0';
  return text;
}

std::string PluginHost::ParameterName(int index) {
  return TextRequest(vst::effGetParamName, index);
}
std::string PluginHost::ParameterDisplay(int index) {
  return TextRequest(vst::effGetParamDisplay, index);
}
std::string PluginHost::ParameterLabel(int index) {
  return TextRequest(vst::effGetParamLabel, index);
}
std::string PluginHost::ProgramName(int index) {
  return TextRequest(vst::effGetProgramNameIndexed, index);
}
std::string PluginHost::EffectName() {
  return TextRequest(vst::effGetEffectName, 0);
}
std::string PluginHost::VendorName() {
  return TextRequest(vst::effGetVendorString, 0);
}

int PluginHost::FindParameter(const std::string& nameOrIndex, std::string& error) {
  const auto exact = [&](const std::string& name) { return name == nameOrIndex; };
  const auto folded = [&](const std::string& name) { return EqualIgnoringCase(name, nameOrIndex); };
  // Exact matches are tried first and case-insensitive ones second; the text is read as an index
  // only when neither pass finds a name. For example, with parameters named Gain and gain, "Gain"
  // returns the first by exact match, while "GAIN" is reported as ambiguous.
  for (const bool ignoreCase : {false, true}) {
    std::vector<int> found;
    for (int i = 0; i < ParameterCount(); ++i) {
      const std::string name = ParameterName(i);
      if (ignoreCase ? folded(name) : exact(name)) found.push_back(i);
    }
    if (found.size() == 1) return found[0];
    if (found.size() > 1) {
      std::string candidates;
      for (int i : found)
        candidates.append(" ")
            .append(std::to_string(i))
            .append(" (")
            .append(ParameterName(i))
            .append(")");
      error = "parameter name " + nameOrIndex + " is ambiguous: it matches" + candidates +
              "; give the index instead";
      return -1;
    }
  }
  char* end = nullptr;
  const long number = std::strtol(nameOrIndex.c_str(), &end, 10);
  // The whole text must be a decimal number in [0, ParameterCount()). "3x", "" and "-1" all fall
  // through to the error.
  if (!nameOrIndex.empty() && *end == '\0' && number >= 0 && number < ParameterCount()) {
    return static_cast<int>(number);
  }
  error = "no parameter named " + nameOrIndex + "; --list shows them";
  return -1;
}

float PluginHost::GetParameter(int index) {
  return effect_->getParameter(effect_, index);
}

void PluginHost::SetParameter(int index, float normalised) {
  effect_->setParameter(effect_, index, normalised);
}

void PluginHost::SelectProgram(int index) {
  Dispatch(vst::effSetProgram, 0, index);
}

std::vector<char> PluginHost::GetChunk(bool bank) {
  void* data = nullptr;
  // Index 1 asks for the current program's chunk and 0 for the whole bank. The size and pointer
  // come from the plug-in, and the bytes are copied out at once.
  const vst::VstIntPtr size = Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const char* bytes = static_cast<const char*>(data);
  return std::vector<char>(bytes, bytes + size);
}

bool PluginHost::SetChunk(const std::vector<char>& chunk, bool bank) {
  std::vector<char> copy = chunk;  // the plug-in may keep reading until the call returns
  return Dispatch(vst::effSetChunk, bank ? 0 : 1, static_cast<vst::VstIntPtr>(copy.size()),
                  copy.data()) == 1;
}

void PluginHost::SendControlChanges(const std::vector<ControlChange>& changes) {
  if (changes.empty()) return;
  std::vector<vst::VstMidiEvent> midi(changes.size());
  for (size_t i = 0; i < changes.size(); ++i) {
    vst::VstMidiEvent& event = midi[i];
    event = {};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
    event.deltaFrames = changes[i].deltaFrames;
    // 0xB0 is the MIDI control-change status. Channel, controller and value are masked to their
    // MIDI ranges, so channel 17 becomes 1 and value 130 becomes 2.
    event.midiData[0] = static_cast<char>(0xB0 | (changes[i].channel & 0x0F));
    event.midiData[1] = static_cast<char>(changes[i].controller & 0x7F);
    event.midiData[2] = static_cast<char>(changes[i].value & 0x7F);
  }
  // VstEvents declares two entries; hosts hand over lists as long as they need,
  // here in lists of up to kEventsPerList.
  for (size_t first = 0; first < midi.size(); first += kEventsPerList) {
    EventList list{};
    // With 150 changes, the successive lists hold 64, 64 and 22 events.
    const size_t count = std::min(kEventsPerList, midi.size() - first);
    list.numEvents = static_cast<vst::VstInt32>(count);
    for (size_t i = 0; i < count; ++i) {
      // The entries point into midi, which outlives every dispatch made in this call.
      list.events[i] = reinterpret_cast<vst::VstEvent*>(&midi[first + i]);
    }
    Dispatch(vst::effProcessEvents, 0, 0, &list);
  }
}

void PluginHost::Process(ProcessKind kind, float** inputs, float** outputs, double** inputsDouble,
                         double** outputsDouble, int frames) {
  switch (kind) {
    case ProcessKind::Replacing:
      effect_->processReplacing(effect_, inputs, outputs, frames);
      break;
    case ProcessKind::Accumulating:
      effect_->process(effect_, inputs, outputs, frames);
      break;
    case ProcessKind::Double:
      effect_->processDoubleReplacing(effect_, inputsDouble, outputsDouble, frames);
      break;
  }
}

bool PluginHost::EditorSize(int& width, int& height) {
  vst::ERect* rect = nullptr;
  if (!HasEditor() || Dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr)
    return false;
  width = rect->right - rect->left;
  height = rect->bottom - rect->top;
  return width > 0 && height > 0;
}

bool PluginHost::OpenEditor(void* parentWindow) {
  return Dispatch(vst::effEditOpen, 0, 0, parentWindow) != 0;
}

void PluginHost::IdleEditor() {
  Dispatch(vst::effEditIdle);
}

void PluginHost::CloseEditor() {
  Dispatch(vst::effEditClose);
}

vst::VstIntPtr PluginHost::Dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                                    void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

vst::VstIntPtr PluginHost::HostCallback(vst::AEffect* effect, vst::VstInt32 opcode,
                                        vst::VstInt32 index, vst::VstIntPtr value, void* ptr,
                                        float opt) {
  // Until the entry point has returned, the record carries no host pointer yet.
  PluginHost* host = effect != nullptr ? static_cast<PluginHost*>(effect->user) : nullptr;
  // Before user is set, only audioMasterVersion gets a real answer; every other request gets 0.
  if (host == nullptr) return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
  return host->Answer(opcode, index, value, ptr, opt);
}

vst::VstIntPtr PluginHost::Answer(vst::VstInt32 opcode, vst::VstInt32 index,
                                  vst::VstIntPtr /*value*/, void* ptr, float opt) {
  switch (opcode) {
    case vst::audioMasterVersion:
      return vst::kVstVersion;
    case vst::audioMasterAutomate: {
      if (listener_ != nullptr) {
        // A listener receives the automation in place of the tally, so the counts below stay
        // unchanged while one is set.
        listener_(listenerContext_, index, opt);
        return 0;
      }
      std::lock_guard<std::mutex> lock(activityMutex_);
      ++activity_.automations;
      auto& automated = activity_.automated;
      auto found = std::find_if(automated.begin(), automated.end(),
                                [&](const AutomatedParameter& p) { return p.index == index; });
      // Each parameter appears once, in the order of its first automation, with its change count
      // and its latest value.
      if (found == automated.end()) found = automated.insert(automated.end(), {index, 0, 0.0f});
      ++found->changes;
      found->value = opt;
      return 0;
    }
    case vst::audioMasterBeginEdit: {
      std::lock_guard<std::mutex> lock(activityMutex_);
      ++activity_.gesturesBegun;
      return 0;
    }
    case vst::audioMasterEndEdit: {
      std::lock_guard<std::mutex> lock(activityMutex_);
      ++activity_.gesturesEnded;
      return 0;
    }
    case vst::audioMasterWantMidi:
      return 1;
    case vst::audioMasterGetTime:
      // The plug-in gets a pointer to the single time record, which lives as long as this host.
      return reinterpret_cast<vst::VstIntPtr>(&timeInfo_);
    case vst::audioMasterProcessEvents: {
      if (ptr == nullptr) return 0;
      std::lock_guard<std::mutex> lock(activityMutex_);
      activity_.eventsReceived += static_cast<const vst::VstEvents*>(ptr)->numEvents;
      // Events the plug-in sends are only counted; the reply of 1 tells it they were accepted.
      return 1;
    }
    case vst::audioMasterGetSampleRate:
      // The rate is returned truncated to an integer: 44100.0 gives 44100, and 22050.5 gives
      // 22050.
      return static_cast<vst::VstIntPtr>(timeInfo_.sampleRate);
    case vst::audioMasterGetProductString:
      CopyText(product_, ptr, vst::kVstMaxProductStrLen);
      return 1;
    case vst::audioMasterGetVendorString:
      CopyText("Corvalent", ptr, vst::kVstMaxVendorStrLen);
      return 1;
    case vst::audioMasterGetVendorVersion:
      return kHostVendorVersion;
    default:
      return 0;
  }
}

}  // namespace render
