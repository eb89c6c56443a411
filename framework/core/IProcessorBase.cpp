/*
 * Runs the plug-in side shared by every binding: it owns the parameters, preset bank and routing,
 * hands host blocks to the routing in spans cut at MIDI offsets, and saves and loads parameter
 * state. While active_ is false, a change from another thread is reacted to at once under mutex_.
 * While it is true, a flag in reactionPending_ is set and taken at the next block. handOversOpen_
 * holds those flags back during a batch, and SetActive applies whatever was deferred.
 */
#include "framework/core/IProcessorBase.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/core/StateBlockCheck.h"
#include "framework/core/Trace.h"

namespace {

void CopyName(char (&dest)[IProcessorBase::kNameSize], const char* source) {
  std::snprintf(dest, sizeof dest, "%s", source ? source : "");
}

}  // namespace

IProcessorBase::IProcessorBase(const PluginIdentity& identity)
    : uniqueId_(identity.uniqueId),
      manufacturerId_(identity.manufacturerId),
      vendorVersion_(identity.vendorVersion),
      doesMidi_(identity.doesMidi),
      doesChunks_(identity.doesChunks),
      isInstrument_(identity.isInstrument),
      latency_(identity.latencySamples),
      editorWidth_(identity.editorWidth > 0 ? identity.editorWidth : 0),
      editorHeight_(identity.editorHeight > 0 ? identity.editorHeight : 0),
      presets_(identity.presetCount),
      routing_(identity.channelIO) {
  TracePoint("IProcessorBase::IProcessorBase", __LINE__, "%s:%s",
             identity.effectName ? identity.effectName : "", TraceTimestamp());
  for (int i = 0; i < identity.paramCount; ++i) parameters_.Add(new IParameter);
  // One flag per parameter, allocated here after the parameters exist, so the audio thread only
  // reads and clears them.
  reactionPending_ = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(NParams()));
  CopyName(effectName_, identity.effectName);
  CopyName(productName_, identity.productName);
  CopyName(vendorName_, identity.vendorName);
}

IProcessorBase::~IProcessorBase() {
  parameters_.DeleteAll();
}

void IProcessorBase::PrepareAudio() {}

void IProcessorBase::ParameterChanged(int /*paramIndex*/) {}

// Default pass-through: output i copies input i for the pairs both sides have, skipping an
// in-place pair. Outputs with no matching input, or all outputs when the input table is null, are
// zeroed. An output whose own input pointer is null is left untouched.
void IProcessorBase::ProcessAudio(double** inputs, double** outputs, int nFrames) {
  if (!outputs || nFrames <= 0) return;
  const size_t bytes = sizeof(double) * static_cast<size_t>(nFrames);
  const int passed = inputs ? std::min(NInputs(), NOutputs()) : 0;
  for (int i = 0; i < NOutputs(); ++i) {
    if (!outputs[i]) continue;
    if (i < passed && inputs[i]) {
      if (inputs[i] != outputs[i]) std::memmove(outputs[i], inputs[i], bytes);
    } else if (i >= NInputs() || !inputs) {
      std::memset(outputs[i], 0, bytes);
    }
  }
}

void IProcessorBase::ActivationChanged(bool /*active*/) {}

void IProcessorBase::HandleMidiMessage(const MidiMessage* message) {
  if (message) SendMidiMessages(message, 1);
}

bool IProcessorBase::GetMidiNoteName(int /*noteNumber*/, char* name) {
  if (name) name[0] = '\0';
  return false;
}

bool IProcessorBase::SaveState(IStateChunk* chunk) {
  return SerializeParams(chunk);
}

int IProcessorBase::LoadState(IStateChunk* chunk, int startPosition) {
  return UnserializeParams(chunk, startPosition);
}

void IProcessorBase::SetBlockSize(int nFrames) {
  routing_.SetBlockSize(nFrames);
}

void IProcessorBase::SetLatency(int samples) {
  latency_ = samples;
}

// Major sits from bit 16 up, then a minor and a patch byte: 0x00010203 gives 1*10000 + 2*100 + 3 =
// 10203.
int IProcessorBase::GetEffectVersion(bool decimal) const {
  if (!decimal) return vendorVersion_;
  const auto packed = static_cast<uint32_t>(vendorVersion_);
  return static_cast<int>((packed >> 16) * 10000 + ((packed >> 8) & 0xFF) * 100 + (packed & 0xFF));
}

namespace {

// kGesture brackets the one change in begin and end calls, so the host sees a complete edit.
void TellHost(IHostSide& host, int paramIndex, double normalizedValue, HostNotice notice) {
  switch (notice) {
    case HostNotice::kNone:
      break;
    case HostNotice::kChange:
      host.NotifyParamChange(paramIndex, normalizedValue);
      break;
    case HostNotice::kGesture:
      host.BeginParamGesture(paramIndex);
      host.NotifyParamChange(paramIndex, normalizedValue);
      host.EndParamGesture(paramIndex);
      break;
  }
}

}  // namespace

void IProcessorBase::SetParameterNormalized(int paramIndex, double normalizedValue,
                                            HostNotice notice) {
  TracePoint("IProcessorBase::SetParameterNormalized", __LINE__, "%d:%f", paramIndex,
             normalizedValue);
  IParameter* parameter = Parameter(paramIndex);
  if (!parameter || !std::isfinite(normalizedValue)) return;
  parameter->SetNormalized(normalizedValue);
  RequestReaction(paramIndex);
  TellHost(*host_, paramIndex, normalizedValue, notice);
}

void IProcessorBase::SetParameterWhileProcessing(int paramIndex, double normalizedValue,
                                                 HostNotice notice) {
  IParameter* parameter = Parameter(paramIndex);
  if (!parameter || !std::isfinite(normalizedValue)) return;
  parameter->SetNormalized(normalizedValue);
  // Here the reaction runs directly, with no lock and no flag, so this belongs on the thread that
  // is processing.
  ParameterChanged(paramIndex);
  TellHost(*host_, paramIndex, normalizedValue, notice);
}

// While inactive, the plug-in reacts here under the lock that SetActive also holds. Once active,
// the release store pairs with the exchange in ReactToPending, so the reaction sees the stored
// value.
void IProcessorBase::RequestReaction(int paramIndex) {
  if (!active_.load(std::memory_order_acquire)) {
    PlugLock lock(mutex_);
    // A resume may have come in between; from then on the audio thread reacts.
    if (!active_.load(std::memory_order_relaxed)) {
      ParameterChanged(paramIndex);
      return;
    }
  }
  reactionPending_[paramIndex].store(true, std::memory_order_release);
}

void IProcessorBase::TakeHandedOverReactions() {
  // While a batch is being written the flags wait, so the audio thread reacts to all of its
  // values, never to part of them.
  if (handOversOpen_.load(std::memory_order_acquire) > 0) return;
  ReactToPending();
}

void IProcessorBase::ReactToPending() {
  for (int i = 0; i < NParams(); ++i) {
    // exchange clears each flag as it reads it, so a flag set again during the loop is kept for
    // the next pass rather than lost.
    if (reactionPending_[i].exchange(false, std::memory_order_acq_rel)) ParameterChanged(i);
  }
}

void IProcessorBase::ResetAllParameters() {
  // Counting this as a hand-over keeps the audio thread from taking the flags until all of them
  // are set.
  handOversOpen_.fetch_add(1, std::memory_order_acq_rel);
  for (int i = 0; i < NParams(); ++i) RequestReaction(i);
  handOversOpen_.fetch_sub(1, std::memory_order_acq_rel);
}

void IProcessorBase::ChangeSampleRate(double sampleRate) {
  PlugLock lock(mutex_);
  SetSampleRate(sampleRate);
  if (active_.load(std::memory_order_relaxed)) {
    // While active, PrepareAudio is deferred; CatchUp runs it on the next SetActive.
    sampleRateChanged_ = true;
  } else {
    PrepareAudio();
  }
}

void IProcessorBase::ChangeBlockSize(int nFrames) {
  PlugLock lock(mutex_);
  if (active_.load(std::memory_order_relaxed)) {
    pendingBlockSize_ = nFrames;
  } else {
    SetBlockSize(nFrames);
    PrepareAudio();
  }
}

void IProcessorBase::SetActive(bool active) {
  PlugLock lock(mutex_);
  // Hosts stop the audio before a suspend and start it after a resume: from
  // here on nothing else touches the working state.
  active_.store(false, std::memory_order_release);
  // Drains flags raised while active and applies any deferred block size or sample rate before the
  // plug-in hears of the change.
  CatchUp();
  ActivationChanged(active);
  if (active) {
    active_.store(true, std::memory_order_release);
  } else {
    PrepareAudio();
  }
}

void IProcessorBase::CatchUp() {
  ReactToPending();
  // Reactions run first, then the routing takes the new block size, then a single PrepareAudio
  // covers either change.
  if (pendingBlockSize_ > 0) SetBlockSize(pendingBlockSize_);
  if (pendingBlockSize_ > 0 || sampleRateChanged_) PrepareAudio();
  pendingBlockSize_ = 0;
  sampleRateChanged_ = false;
}

// Moves queued MIDI into blockEvents_, sorted by offset and clamped into the block. Past
// kMaxBlockEvents, Pop is not called again, so the rest wait for the next block. Offsets arriving
// as 5, 2, 5 end up as 2, 5, 5.
void IProcessorBase::GatherBlockEvents(int nFrames) {
  blockEventCount_ = 0;
  MidiMessage message;
  while (blockEventCount_ < kMaxBlockEvents && midiIn_.Pop(&message)) {
    const int last = nFrames > 0 ? nFrames - 1 : 0;
    message.frameOffset = std::clamp(message.frameOffset, 0, last);
    // Insertion keeps messages of one frame in the order they came.
    int at = blockEventCount_++;
    while (at > 0 && blockEvents_[at - 1].frameOffset > message.frameOffset) {
      blockEvents_[at] = blockEvents_[at - 1];
      --at;
    }
    blockEvents_[at] = message;
  }
}

// With 64 frames and events at 0, 16 and 16: the first message is handled, frames 0..16 run, both
// messages at 16 are handled, then frames 16..64 run.
template <typename ProcessSpan>
void IProcessorBase::ProcessBetweenEvents(int nFrames, ProcessSpan processSpan) {
  TakeHandedOverReactions();
  GatherBlockEvents(nFrames);
  int from = 0;
  int next = 0;
  while (next < blockEventCount_) {
    const int at = blockEvents_[next].frameOffset;
    if (at > from) {
      processSpan(from, at);
      from = at;
    }
    HandleMidiMessage(&blockEvents_[next++]);
  }
  // The whole block, or what follows the last event; an empty block still
  // reaches the plug-in once, as it always has.
  if (from < nFrames || from == 0) processSpan(from, nFrames);
}

void IProcessorBase::ProcessFloatBlock(float** inputs, float** outputs, int nFrames,
                                       bool accumulate) {
  ProcessBetweenEvents(nFrames, [&](int from, int to) {
    routing_.ProcessFloatBlock(*this, inputs, outputs, from, to, accumulate);
  });
}

void IProcessorBase::ProcessDoubleBlock(double** inputs, double** outputs, int nFrames) {
  ProcessBetweenEvents(nFrames, [&](int from, int to) {
    routing_.ProcessDoubleBlock(*this, inputs, outputs, from, to);
  });
}

// Appends each parameter's real value as one double, in parameter order; a failed write returns
// false, leaving what was written.
bool IProcessorBase::SerializeParams(IStateChunk* chunk) {
  if (!chunk) return false;
  PlugLock lock(mutex_);
  for (int i = 0; i < NParams(); ++i) {
    if (!chunk->PutDouble(parameters_.At(i)->Value())) return false;
  }
  return true;
}

int IProcessorBase::UnserializeParams(IStateChunk* chunk, int startPosition) {
  PlugLock lock(mutex_);
  // The audio thread takes the new values together, not half of them.
  handOversOpen_.fetch_add(1, std::memory_order_acq_rel);
  // The loop ends after the first read that returns a negative position, which is then returned; a
  // null chunk fails at the first parameter.
  int position = startPosition;
  for (int i = 0; i < NParams() && position >= 0; ++i) {
    IParameter* parameter = parameters_.At(i);
    TracePoint("IProcessorBase::UnserializeParams", __LINE__, "%d %s", i, parameter->Name());
    double value = 0.0;
    position = chunk ? chunk->GetDouble(&value, position) : -1;
    parameter->SetValue(parameter->ClampToRange(value));
  }
  // Flags every parameter while the outer hand-over is still open, so the audio thread takes the
  // reactions only once all are set.
  ResetAllParameters();
  handOversOpen_.fetch_sub(1, std::memory_order_acq_rel);
  return position;
}

void IProcessorBase::DefinePreset(const char* name, ...) {
  IPreset* preset = presets_.ClaimFree(name);
  if (!preset) return;
  va_list args;
  va_start(args, name);
  for (int i = 0; i < NParams(); ++i) {
    // One argument per parameter follows the name: an int for integer kinds and a double
    // otherwise, since va_arg must read the type that was passed.
    const double value = parameters_.At(i)->IsIntegerKind() ? static_cast<double>(va_arg(args, int))
                                                            : va_arg(args, double);
    preset->values.PutDouble(value);
  }
  va_end(args);
}

void IProcessorBase::DefinePresetValues(const char* name, const double* values, int count) {
  IPreset* preset = presets_.ClaimFree(name);
  if (!preset) return;
  for (int i = 0; i < NParams(); ++i) {
    preset->values.PutDouble(values && i < count ? values[i] : 0.0);
  }
}

void IProcessorBase::DefineDefaultPresets(const char* name, int count) {
  for (int round = 0; round < count; ++round) {
    // Each round claims another free slot and snapshots the current values into it; rounds past
    // the free slots do nothing.
    if (IPreset* preset = presets_.ClaimFree(name ? name : "Default")) {
      SerializeParams(&preset->values);
    }
  }
}

void IProcessorBase::EnsureDefaultPreset() {
  if (presets_.AddFirstSlot()) DefineDefaultPresets(nullptr, 1);
}

bool IProcessorBase::SelectPreset(int presetIndex) {
  PlugLock lock(mutex_);
  IPreset* preset = Preset(presetIndex);
  if (!preset) return false;
  bool selected = false;
  if (preset->initialised) {
    // Loading counts only when it ends at a positive position, so a failed read, or a plug-in with
    // no parameters, keeps the current index.
    selected = UnserializeParams(&preset->values, 0) > 0;
  } else {
    preset->initialised = true;
    char name[IPreset::kNameSize];
    NextUserPresetName(name, sizeof name);
    preset->SetName(name);
    selected = SerializeParams(&preset->values);
  }
  if (selected) presets_.SetCurrent(presetIndex);
  return selected;
}

void IProcessorBase::StoreCurrentPreset(const char* name) {
  PlugLock lock(mutex_);
  IPreset* preset = Preset(presets_.Current());
  if (!preset) return;
  // The slot is emptied first so the values are replaced, not appended; a null or empty name keeps
  // the old one.
  preset->values.Resize(0);
  SerializeParams(&preset->values);
  if (name && name[0] != '\0') preset->SetName(name);
}

int IProcessorBase::GetStateForHost(bool bank, void** data) {
  if (!data) return 0;
  PlugLock lock(mutex_);
  IStateChunk* chunk = stateStore_.BeginBlock(bank);
  if (!chunk) return 0;
  // On success, data points at the chunk's bytes and the size is returned; any failure returns 0.
  if (bank) StoreCurrentPreset(nullptr);
  if (!SaveState(chunk) || chunk->Size() == 0) return 0;
  *data = chunk->Data();
  return chunk->Size();
}

int IProcessorBase::SetStateFromHost(bool bank, const void* data, int size) {
  PlugLock lock(mutex_);
  if (StateBlockProblem(data, size, NParams()) != nullptr) return 0;
  int startPosition = 0;
  int32_t version = 0;
  IStateChunk* chunk = stateStore_.ReceiveBlock(bank, data, size, &startPosition, &version);
  if (!chunk) return 0;
  // A block that cannot be read whole must not cost the user the settings
  // they have: what it did set is undone.
  IStateChunk settings;
  if (!SaveState(&settings)) return 0;
  // A negative position means the block ran short; the snapshot taken just before is loaded back.
  if (LoadState(chunk, startPosition) < 0) {
    LoadState(&settings, 0);
    return 0;
  }
  // A current-format bank keeps the presets as they are; anything else also
  // becomes the current preset's values.
  if (!(bank && version >= IStateChunk::kFormatVersion)) StoreCurrentPreset(nullptr);
  return 1;
}
