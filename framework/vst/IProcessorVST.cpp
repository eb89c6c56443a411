/*
 * Binds a plug-in object to the VST effect interface: the constructor fills the AEffect record
 * hosts read and call through, and the plug-in's requests to its host (gestures, automation,
 * events, time queries) go back out through the host callback. The host's identity is asked once
 * and cached; HostSpecificSetup may then narrow the channel counts and republishes them. The
 * editor is built on first need from the maker, and the editor rect follows its size.
 */
#include "framework/vst/IProcessorVST.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framework/core/Trace.h"
#include "framework/editor/IEditorBase.h"
#include "framework/vst/HostId.h"
#include "framework/vst/VSTCallbacks.h"

namespace {

constexpr int kInitialBlockSize = 1024;
constexpr int kHostProductTextSize = 256;

}  // namespace

// Repacks a decimal version into one byte per part: 20103 gives 20103 + 1*156 + 2*55536 = 131331,
// which is 0x020103. The 156 and 55536 turn steps of 100 and 10000 into steps of 256 and 65536.
int PackedFromDecimalVersion(int decimalVersion) {
  const int v = decimalVersion;
  return v + ((v % 10000) / 100) * 156 + (v / 10000) * 55536;
}

IProcessorVST::IProcessorVST(vst::audioMasterCallback hostCallback,
                             std::unique_ptr<IProcessorBase> plug, PluginEditorMaker makeEditor)
    : plug_(std::move(plug)),
      makeEditor_(makeEditor),
      hostCallback_(hostCallback),
      hostId_(kHostNotAsked) {
  IProcessorBase& p = *plug_;
  TracePoint("IProcessorVST::IProcessorVST", __LINE__, "%s", p.EffectName());
  // The plug-in is given this binding as its host, so its gestures, changes and queries come back
  // to the methods below.
  p.SetHost(this);

  effect_.magic = vst::kEffectMagic;
  effect_.dispatcher = &VSTDispatcher;
  effect_.process = &VSTProcessAccumulating;
  effect_.setParameter = &VSTSetParameter;
  effect_.getParameter = &VSTGetParameter;
  effect_.numPrograms = p.NPresets();
  effect_.numParams = p.NParams();
  effect_.numInputs = p.NInputs();
  effect_.numOutputs = p.NOutputs();
  // Both single and double precision replacing process calls are offered; the other flags follow
  // what the plug-in reports.
  effect_.flags = vst::effFlagsCanReplacing | vst::effFlagsCanDoubleReplacing;
  if (p.DoesChunks()) effect_.flags |= vst::effFlagsProgramChunks;
  if (p.LegalIO(1, -1)) effect_.flags |= vst::effFlagsCanMono;
  if (p.IsInstrument()) effect_.flags |= vst::effFlagsIsSynth;
  // Hosts learn of the editor from the record, long before they ask for it.
  if (HasEditor()) effect_.flags |= vst::effFlagsHasEditor;
  effect_.initialDelay = p.Latency();
  effect_.ioRatio = 1.0f;
  effect_.object = this;
  effect_.user = nullptr;
  effect_.uniqueID = p.UniqueId();
  effect_.version = p.GetEffectVersion(true);
  effect_.processReplacing = &VSTProcessReplacing;
  effect_.processDoubleReplacing = &VSTProcessDoubleReplacing;

  inputArrangement_.numChannels = p.NInputs();
  outputArrangement_.numChannels = p.NOutputs();
  // The rect starts at the declared editor size, so a host can ask for it before any editor
  // exists.
  editorRect_.right = static_cast<int16_t>(p.EditorWidth());
  editorRect_.bottom = static_cast<int16_t>(p.EditorHeight());

  p.ConnectInputs(0, p.NInputs(), true);
  p.ConnectOutputs(0, p.NOutputs(), true);
  p.SetBlockSize(kInitialBlockSize);
}

IProcessorVST::~IProcessorVST() {
  // The editor reads the plug-in and goes first.
  editor_.reset();
  plug_.reset();
}

IProcessorVST* IProcessorVST::FromEffect(vst::AEffect* effect) {
  // effect->object holds the this pointer the constructor stored.
  return effect != nullptr ? static_cast<IProcessorVST*>(effect->object) : nullptr;
}

vst::VstIntPtr IProcessorVST::CallHost(vst::VstInt32 opcode, vst::VstInt32 index,
                                       vst::VstIntPtr value, void* ptr, float opt) {
  // A host that passed no callback still gets a working plug-in, only deaf.
  if (hostCallback_ == nullptr) return 0;
  return hostCallback_(&effect_, opcode, index, value, ptr, opt);
}

bool IProcessorVST::SendEvents(vst::VstEvent* event) {
  vst::VstEvents list{};
  list.numEvents = 1;
  list.events[0] = event;
  // The one-event list lives on this stack frame for the call; a reply of 1 counts as taken.
  return CallHost(vst::audioMasterProcessEvents, 0, 0, &list) == 1;
}

bool IProcessorVST::ForwardEvent(vst::VstEvent* event) {
  return SendEvents(event);
}

void IProcessorVST::BeginParamGesture(int paramIndex) {
  CallHost(vst::audioMasterBeginEdit, paramIndex);
}

void IProcessorVST::NotifyParamChange(int paramIndex, double normalizedValue) {
  // The normalised value travels in the float argument.
  CallHost(vst::audioMasterAutomate, paramIndex, 0, nullptr, static_cast<float>(normalizedValue));
}

void IProcessorVST::EndParamGesture(int paramIndex) {
  CallHost(vst::audioMasterEndEdit, paramIndex);
}

const vst::VstTimeInfo* IProcessorVST::QueryTime(vst::VstInt32 wantedFlags) {
  // The host answers with the time info's address as an integer, 0 when it has none.
  return reinterpret_cast<const vst::VstTimeInfo*>(
      CallHost(vst::audioMasterGetTime, 0, wantedFlags));
}

int64_t IProcessorVST::GetSamplePosition() {
  const vst::VstTimeInfo* time = QueryTime(0);
  // The comparison also turns away a host's NaN.
  if (time == nullptr || !(time->samplePos >= 0.0)) return 0;
  // A position past what an integer holds is a broken host, not a real song.
  if (time->samplePos >= 9.2e18) return 0;
  // Values below 9.2e18 fit under int64's maximum of about 9.22e18, so the cast cannot overflow.
  return static_cast<int64_t>(time->samplePos);
}

double IProcessorVST::GetHostTempo() {
  if (hostCallback_ == nullptr) return 0.0;
  const vst::VstTimeInfo* time = QueryTime(vst::kVstTempoValid);
  // A reply without the tempo flag, or with a negative or NaN tempo, gives 0.
  if (time == nullptr || (time->flags & vst::kVstTempoValid) == 0 || !(time->tempo >= 0.0)) {
    return 0.0;
  }
  return time->tempo;
}

void IProcessorVST::GetTimeSignature(int* numerator, int* denominator) {
  int top = 0;
  int bottom = 0;
  const vst::VstTimeInfo* time = QueryTime(vst::kVstTimeSigValid);
  // Both parts stay 0 unless the host sets the time signature flag and gives non-negative values;
  // either out pointer may be null.
  if (time != nullptr && (time->flags & vst::kVstTimeSigValid) != 0 &&
      time->timeSigNumerator >= 0 && time->timeSigDenominator >= 0) {
    top = time->timeSigNumerator;
    bottom = time->timeSigDenominator;
  }
  if (numerator != nullptr) *numerator = top;
  if (denominator != nullptr) *denominator = bottom;
}

int IProcessorVST::GetHostId() {
  // After the first call the answer is cached; kHostNotAsked marks a host not yet asked.
  if (hostId_ != kHostNotAsked) return hostId_;
  char product[kHostProductTextSize] = {};
  CallHost(vst::audioMasterGetProductString, 0, 0, product);
  // A host may fill the whole buffer without a terminator.
  product[kHostProductTextSize - 1] = '\0';
  int version = 0;
  // The vendor version is asked only when the host named its product.
  if (product[0] != '\0') {
    version =
        PackedFromDecimalVersion(static_cast<int>(CallHost(vst::audioMasterGetVendorVersion)));
  }
  SetHost(product, version);
  return hostId_;
}

void IProcessorVST::SetHost(const char* productText, int packedVersion) {
  hostId_ = IdentifyHost(productText);
  hostVersion_ = packedVersion;
  const auto packed = static_cast<uint32_t>(packedVersion);
  char versionText[32];
  // A packed 0x020103 shows as v2.1: the major part from bit 16 up, the minor from bits 8 to 15.
  std::snprintf(versionText, sizeof versionText, "v%u.%u", packed >> 16, (packed >> 8) & 0xFF);
  TracePoint("IProcessorVST::SetHost", __LINE__, "host_%sknown:%s:%s",
             hostId_ == kHostUnknown ? "un" : "", productText ? productText : "", versionText);
}

// The size is read from the editor itself, whatever the arguments say.
void IProcessorVST::EditorResized(int, int) {
  if (editor_ == nullptr) return;
  editorRect_.top = 0;
  editorRect_.left = 0;
  editorRect_.bottom = static_cast<int16_t>(editor_->Height());
  editorRect_.right = static_cast<int16_t>(editor_->Width());
}

void IProcessorVST::HostSpecificSetup() {
  // Runs once per binding; later calls change nothing.
  if (hostSetupDone_) return;
  hostSetupDone_ = true;
  switch (GetHostId()) {
    case kHostForte:
    case kHostAudition:
    case kHostOrion:
    case kHostSawStudio:
      plug_->ForceFirstPairOnly();
      break;
    default:
      break;
  }
  // The counts, possibly narrowed above, are copied into both the speaker arrangements and the
  // effect record.
  inputArrangement_.numChannels = plug_->NInputs();
  effect_.numInputs = plug_->NInputs();
  outputArrangement_.numChannels = plug_->NOutputs();
  effect_.numOutputs = plug_->NOutputs();
}

bool IProcessorVST::HasEditor() const {
  // The constructor uses this for effFlagsHasEditor; a declared width or height of 0 means no
  // editor.
  return makeEditor_ != nullptr && plug_->EditorWidth() > 0 && plug_->EditorHeight() > 0;
}

IEditorBase* IProcessorVST::EnsureEditor() {
  // A maker that returns null leaves editor_ empty, so a later call tries again.
  if (editor_ != nullptr || !HasEditor()) return editor_.get();
  // No exception may reach the host: an editor that cannot be built is none.
  try {
    std::unique_ptr<IEditorBase> editor = makeEditor_(*plug_);
    if (editor == nullptr) return nullptr;
    // editor_ takes the editor only after FollowParameters, so a bad_alloc there leaves none.
    editor->FollowParameters();
    editor_ = std::move(editor);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // The rect then follows the built editor's own size.
  EditorResized(editor_->Width(), editor_->Height());
  return editor_.get();
}

namespace {

bool SendMidiMessage(IProcessorVST& binding, const MidiMessage* message) {
  if (message == nullptr) return false;
  // Each message becomes a three-byte MIDI event at its frame offset, sent as a one-event list.
  vst::VstMidiEvent event{};
  event.type = vst::kVstMidiType;
  event.byteSize = sizeof(vst::VstMidiEvent);
  event.deltaFrames = message->frameOffset;
  event.midiData[0] = static_cast<char>(message->status);
  event.midiData[1] = static_cast<char>(message->data1);
  event.midiData[2] = static_cast<char>(message->data2);
  return binding.ForwardEvent(reinterpret_cast<vst::VstEvent*>(&event));
}

}  // namespace

bool IProcessorVST::SendMidiMessages(const MidiMessage* messages, int count) {
  bool allTaken = true;
  for (int i = 0; i < count && messages != nullptr; ++i) {
    // Every message is sent even after one is refused; the result is true only if all were taken,
    // and a null array or a count below 1 gives true.
    allTaken = SendMidiMessage(*this, &messages[i]) && allTaken;
  }
  return allTaken;
}
