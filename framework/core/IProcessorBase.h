#pragma once

#include <cstdint>

#include "framework/core/GrowBuf.h"
#include "framework/core/HostId.h"
#include "framework/core/IChannelRouting.h"
#include "framework/core/IParameter.h"
#include "framework/core/IPresetBank.h"
#include "framework/core/IStateChunk.h"
#include "framework/core/IStateStore.h"
#include "framework/core/MidiMessage.h"
#include "framework/os/PlugMutex.h"

class IEditorBase;

// The host-independent plug-in object: identity, parameters, editor
// attachment and the per-instance lock, with the channel routing
// (IChannelRouting), the preset slots (IPresetBank) and the host state blocks
// (IStateStore) as parts whose operations it offers under the design's names.
// A host binding derives from it and implements the abstract host-facing
// operations; the effect derives from the binding and overrides the
// processing hooks.
//
// Host state exchange: GetStateForHost / SetStateFromHost lend the state
// store's blocks to the host until its next request, so a binding only
// forwards effGetChunk / effSetChunk.
//
// Audio routing: a binding hands whole host calls to ProcessFloatBlock or
// ProcessDoubleBlock, which cut blocks longer than the scratch buffers into
// pieces. The lower-level Attach* / RunProcessing* steps handle at most
// ScratchFrames() frames per call.
class IProcessorBase {
 public:
  static constexpr int kNameSize = 128;

  // channelIOStr lists "in-out" pairs separated by single spaces ("1-1 2-2");
  // null gives no channels. doesMidi is not kept here (the binding keeps it).
  IProcessorBase(int paramCount, const char* channelIOStr, int presetCount, const char* effectName,
                 const char* productName, const char* vendorName, int vendorVersion, int uniqueId,
                 int manufacturerId, int latency, bool doesMidi, bool doesChunks,
                 bool isInstrument);
  virtual ~IProcessorBase();
  IProcessorBase(const IProcessorBase&) = delete;
  IProcessorBase& operator=(const IProcessorBase&) = delete;

  // ---- Virtual operations, in their declared order ----

  // Called after the sample rate or block size changed; takes the lock.
  virtual void PrepareAudio();
  // Called after a parameter's value changed from any source; takes the lock.
  virtual void ParameterChanged(int paramIndex);
  // Runs with the plug-in lock held. Tables are null when there are no channels
  // of that direction; nFrames may be 0. Must not allocate. The base copies
  // input i to output i and zeroes outputs that have no input.
  virtual void ProcessAudio(double** inputs, double** outputs, int nFrames);
  virtual void EditorOpened() {}
  virtual void EditorClosing() {}
  virtual void ActivationChanged(bool active);
  // The base passes the message on with SendMidiMessage.
  virtual void HandleMidiMessage(const MidiMessage* message);
  // name holds at least 64 bytes; the base writes "" and returns false.
  virtual bool GetMidiNoteName(int noteNumber, char* name);
  virtual bool SaveState(IStateChunk* chunk);
  // Returns the position after what was read, or -1.
  virtual int LoadState(IStateChunk* chunk, int startPosition);

  virtual void BeginParamGesture(int paramIndex) = 0;
  virtual void NotifyHostParamChange(int paramIndex, double normalizedValue) = 0;
  virtual void EndParamGesture(int paramIndex) = 0;
  virtual int64_t GetSamplePosition() = 0;
  virtual double GetHostTempo() = 0;
  virtual void GetTimeSignature(int* numerator, int* denominator) = 0;
  // The base returns the stored host id.
  virtual int GetHostId();
  // The editor calls it after changing its size.
  virtual void EditorResized(int width, int height) = 0;
  virtual void HostSpecificSetup() = 0;
  // Takes ownership. Under the lock: pushes every parameter's normalised value
  // into the editor, lets it create its drawing surface, then keeps it. Null is
  // ignored; attaching a different editor deletes the previous one.
  virtual void AttachEditor(IEditorBase* editor);
  // Sizes every channel's scratch to nFrames doubles, zeroed. The current size
  // changes nothing; 0 or less, or a size that cannot be allocated, keeps the
  // previous buffers.
  virtual void SetBlockSize(int nFrames);
  virtual void SetLatency(int samples);
  virtual bool SendMidiMessage(const MidiMessage* message) = 0;
  virtual bool SendMidiMessages(const MidiMessage* messages, int count) = 0;

  // ---- Identity ----

  const char* EffectName() const { return effectName_; }
  const char* ProductName() const { return productName_; }
  const char* VendorName() const { return vendorName_; }
  int UniqueId() const { return uniqueId_; }
  int ManufacturerId() const { return manufacturerId_; }
  // Packed (major << 16 | minor << 8 | patch), or with decimal set
  // major * 10000 + minor * 100 + patch.
  int GetEffectVersion(bool decimal) const;
  bool DoesChunks() const { return doesChunks_; }
  bool IsInstrument() const { return isInstrument_; }
  int Latency() const { return latency_; }

  // ---- Host ----

  // Identifies the host from its product text (null counts as empty) and
  // stores its packed version.
  void SetHost(const char* productText, int packedVersion);
  // The stored id, -1 until SetHost ran.
  int StoredHostId() const { return hostId_; }
  int HostVersion() const { return hostVersion_; }
  void SetSampleRate(double sampleRate) { sampleRate_ = sampleRate; }
  double SampleRate() const { return sampleRate_; }
  int BlockSize() const { return routing_.BlockSize(); }

  // ---- Parameters ----

  int NParams() const { return parameters_.Count(); }
  // Null for an index outside 0..NParams()-1.
  IParameter* Parameter(int paramIndex) const { return parameters_.Get(paramIndex); }
  // The editor's way to change a parameter: stores it, tells the host the value
  // as given (not rounded) and lets the plug-in react. Bad indices are ignored.
  void SetParameterFromGUI(int paramIndex, double normalizedValue);
  // ParameterChanged for every parameter; callers hold the lock.
  void ResetAllParameters();
  // Hands every parameter's real value to the attached editor, if any.
  void PushAllParametersToEditor();
  IEditorBase* Editor() const { return editor_; }

  // ---- Channels and routing ----

  // IChannelRouting's operations; see there.
  int NInputs() const { return routing_.NInputs(); }
  int NOutputs() const { return routing_.NOutputs(); }
  int NChannelConfigs() const { return routing_.NChannelConfigs(); }
  const ChannelConfig* GetChannelConfig(int index) const {
    return routing_.GetChannelConfig(index);
  }
  bool LegalIO(int nIn, int nOut) const { return routing_.LegalIO(nIn, nOut); }
  InputChannel* Input(int index) const { return routing_.Input(index); }
  OutputChannel* Output(int index) const { return routing_.Output(index); }
  void ConnectInputs(int first, int count, bool connected) {
    routing_.ConnectInputs(first, count, connected);
  }
  void ConnectOutputs(int first, int count, bool connected) {
    routing_.ConnectOutputs(first, count, connected);
  }
  void ForceFirstPairOnly() { routing_.ForceFirstPairOnly(); }
  int ScratchFrames() const { return routing_.ScratchFrames(); }
  void AttachInputBuffers(int first, int count, float** hostBuffers, int nFrames) {
    routing_.AttachInputBuffers(first, count, hostBuffers, nFrames);
  }
  void AttachInputBuffers(int first, int count, double** hostBuffers, int nFrames) {
    routing_.AttachInputBuffers(first, count, hostBuffers, nFrames);
  }
  void AttachOutputBuffers(int first, int count, float** hostBuffers) {
    routing_.AttachOutputBuffers(first, count, hostBuffers);
  }
  void AttachOutputBuffers(int first, int count, double** hostBuffers) {
    routing_.AttachOutputBuffers(first, count, hostBuffers);
  }
  void RunProcessingDouble(int nFrames) { routing_.RunDouble(*this, nFrames); }
  void RunProcessingReplacing(int nFrames) { routing_.RunReplacing(*this, nFrames); }
  void RunProcessingAccumulating(int nFrames) { routing_.RunAccumulating(*this, nFrames); }
  // Callers hold the lock.
  void ProcessFloatBlock(float** inputs, float** outputs, int nFrames, bool accumulate) {
    routing_.ProcessFloatBlock(*this, inputs, outputs, nFrames, accumulate);
  }
  void ProcessDoubleBlock(double** inputs, double** outputs, int nFrames) {
    routing_.ProcessDoubleBlock(*this, inputs, outputs, nFrames);
  }

  // ---- State and presets ----

  // Appends every parameter's value to the chunk; false when a write failed.
  bool SerializeParams(IStateChunk* chunk);
  // Reads one value per parameter from startPosition, clamped to its range;
  // the first parameter without a complete value gets 0 clamped and reading
  // stops. Every parameter is reported changed. Returns the next position, or
  // -1 when the chunk ended early (or startPosition was negative).
  int UnserializeParams(IStateChunk* chunk, int startPosition);

  // Factory presets: name, then one value per parameter, passed as int for
  // integer kinds and as double otherwise. Fills the first uninitialised slot;
  // does nothing when there is none. Only during construction.
  void DefinePreset(const char* name, ...);
  // The same with the values as doubles, count of them (missing ones are 0).
  void DefinePresetValues(const char* name, const double* values, int count);
  // Fills up to count free slots with the current values, named name or "Default".
  void DefineDefaultPresets(const char* name, int count);
  // A plug-in without presets gets one named "Default" with the current values.
  void EnsureDefaultPreset();
  // Loads an initialised preset, or turns a free one into a user preset that
  // holds the current values. False for a bad index or a broken preset.
  bool SelectPreset(int presetIndex);
  // Current values (and a non-empty name, if given) into the current preset.
  void StoreCurrentPreset(const char* name);
  // IPresetBank's operations; see there.
  const char* PresetName(int presetIndex) const { return presets_.Name(presetIndex); }
  void NextUserPresetName(char* out, int outSize) const {
    presets_.NextUserPresetName(out, outSize);
  }
  int NPresets() const { return presets_.Count(); }
  int CurrentPreset() const { return presets_.Current(); }
  IPreset* Preset(int presetIndex) const { return presets_.Preset(presetIndex); }

  // Host state exchange. GetStateForHost writes a header-bearing block into the
  // state store's bank or program block, points *data at it and returns its size (0 when
  // data is null or nothing was written). SetStateFromHost loads a block with
  // or without header and returns 1, or 0 when it is missing or incomplete.
  int GetStateForHost(bool bank, void** data);
  int SetStateFromHost(bool bank, const void* data, int size);

  // ---- Lock ----

  PlugMutex& Mutex() { return mutex_; }

 private:
  char effectName_[kNameSize] = {};
  char productName_[kNameSize] = {};
  char vendorName_[kNameSize] = {};
  int32_t uniqueId_;
  int32_t manufacturerId_;
  int32_t vendorVersion_;
  int32_t hostId_ = kHostNotAsked;
  int32_t hostVersion_ = 0;
  bool doesChunks_;
  bool isInstrument_;
  double sampleRate_ = 44100.0;
  int32_t latency_;
  OwningPtrArray<IParameter> parameters_;
  IEditorBase* editor_ = nullptr;
  IPresetBank presets_;
  IChannelRouting routing_;
  IStateStore stateStore_;
  PlugMutex mutex_;
};
