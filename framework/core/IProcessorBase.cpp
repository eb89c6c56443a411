#include "framework/core/IProcessorBase.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/core/StateBlockCheck.h"
#include "framework/core/Trace.h"
#include "framework/editor/IEditorBase.h"

namespace {

void CopyName(char (&dest)[IProcessorBase::kNameSize], const char* source) {
  std::snprintf(dest, sizeof dest, "%s", source ? source : "");
}

}  // namespace

IProcessorBase::IProcessorBase(int paramCount, const char* channelIOStr, int presetCount,
                               const char* effectName, const char* productName,
                               const char* vendorName, int vendorVersion, int uniqueId,
                               int manufacturerId, int latency, bool /*doesMidi*/, bool doesChunks,
                               bool isInstrument)
    : uniqueId_(uniqueId),
      manufacturerId_(manufacturerId),
      vendorVersion_(vendorVersion),
      doesChunks_(doesChunks),
      isInstrument_(isInstrument),
      latency_(latency),
      presets_(presetCount),
      routing_(channelIOStr) {
  TracePoint("IProcessorBase::IProcessorBase", __LINE__, "%s:%s", effectName ? effectName : "",
             TraceTimestamp());
  for (int i = 0; i < paramCount; ++i) parameters_.Add(new IParameter);
  CopyName(effectName_, effectName);
  CopyName(productName_, productName);
  CopyName(vendorName_, vendorName);
}

IProcessorBase::~IProcessorBase() {
  delete editor_;
  editor_ = nullptr;
  parameters_.DeleteAll();
}

void IProcessorBase::PrepareAudio() {
  PlugLock lock(mutex_);
}

void IProcessorBase::ParameterChanged(int /*paramIndex*/) {
  PlugLock lock(mutex_);
}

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

void IProcessorBase::ActivationChanged(bool /*active*/) {
  PlugLock lock(mutex_);
}

void IProcessorBase::HandleMidiMessage(const MidiMessage* message) {
  if (message) SendMidiMessage(message);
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

int IProcessorBase::GetHostId() {
  return hostId_;
}

void IProcessorBase::AttachEditor(IEditorBase* editor) {
  if (!editor) return;
  PlugLock lock(mutex_);
  for (int i = 0; i < NParams(); ++i) {
    editor->PushParameterToControls(i, parameters_.At(i)->GetNormalized(), true);
  }
  editor->CreateDrawSurface();
  if (editor_ != editor) delete editor_;
  editor_ = editor;
}

void IProcessorBase::SetBlockSize(int nFrames) {
  routing_.SetBlockSize(nFrames);
}

void IProcessorBase::SetLatency(int samples) {
  latency_ = samples;
}

int IProcessorBase::GetEffectVersion(bool decimal) const {
  if (!decimal) return vendorVersion_;
  const auto packed = static_cast<uint32_t>(vendorVersion_);
  return static_cast<int>((packed >> 16) * 10000 + ((packed >> 8) & 0xFF) * 100 + (packed & 0xFF));
}

void IProcessorBase::SetHost(const char* productText, int packedVersion) {
  hostId_ = IdentifyHost(productText);
  hostVersion_ = packedVersion;
  const auto packed = static_cast<uint32_t>(packedVersion);
  char versionText[32];
  std::snprintf(versionText, sizeof versionText, "v%u.%u", packed >> 16, (packed >> 8) & 0xFF);
  TracePoint("IProcessorBase::SetHost", __LINE__, "host_%sknown:%s:%s",
             hostId_ == kHostUnknown ? "un" : "", productText ? productText : "", versionText);
}

void IProcessorBase::SetParameterFromGUI(int paramIndex, double normalizedValue) {
  TracePoint("IProcessorBase::SetParameterFromGUI", __LINE__, "%d:%f", paramIndex, normalizedValue);
  PlugLock lock(mutex_);
  IParameter* parameter = Parameter(paramIndex);
  if (!parameter || !std::isfinite(normalizedValue)) return;
  parameter->SetNormalized(normalizedValue);
  NotifyHostParamChange(paramIndex, normalizedValue);
  ParameterChanged(paramIndex);
}

void IProcessorBase::ResetAllParameters() {
  for (int i = 0; i < NParams(); ++i) ParameterChanged(i);
}

void IProcessorBase::PushAllParametersToEditor() {
  if (!editor_) return;
  for (int i = 0; i < NParams(); ++i) {
    editor_->PushParameterToControls(i, parameters_.At(i)->Value(), false);
  }
}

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
  int position = startPosition;
  for (int i = 0; i < NParams() && position >= 0; ++i) {
    IParameter* parameter = parameters_.At(i);
    TracePoint("IProcessorBase::UnserializeParams", __LINE__, "%d %s", i, parameter->Name());
    double value = 0.0;
    position = chunk ? chunk->GetDouble(&value, position) : -1;
    parameter->SetValue(parameter->ClampToRange(value));
  }
  ResetAllParameters();
  return position;
}

void IProcessorBase::DefinePreset(const char* name, ...) {
  IPreset* preset = presets_.ClaimFree(name);
  if (!preset) return;
  va_list args;
  va_start(args, name);
  for (int i = 0; i < NParams(); ++i) {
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
    selected = UnserializeParams(&preset->values, 0) > 0;
  } else {
    preset->initialised = true;
    char name[IPreset::kNameSize];
    NextUserPresetName(name, sizeof name);
    preset->SetName(name);
    selected = SerializeParams(&preset->values);
  }
  if (selected) {
    presets_.SetCurrent(presetIndex);
    PushAllParametersToEditor();
  }
  return selected;
}

void IProcessorBase::StoreCurrentPreset(const char* name) {
  PlugLock lock(mutex_);
  IPreset* preset = Preset(presets_.Current());
  if (!preset) return;
  preset->values.Resize(0);
  SerializeParams(&preset->values);
  if (name && name[0] != '\0') preset->SetName(name);
}

int IProcessorBase::GetStateForHost(bool bank, void** data) {
  if (!data) return 0;
  PlugLock lock(mutex_);
  IStateChunk* chunk = stateStore_.BeginBlock(bank);
  if (!chunk) return 0;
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
  if (LoadState(chunk, startPosition) < 0) {
    LoadState(&settings, 0);
    return 0;
  }
  // A current-format bank keeps the presets as they are; anything else also
  // becomes the current preset's values.
  if (!(bank && version >= IStateChunk::kFormatVersion)) StoreCurrentPreset(nullptr);
  PushAllParametersToEditor();
  return 1;
}
