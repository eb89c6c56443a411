#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/core/GrowBuf.h"
#include "framework/core/IChannelRouting.h"
#include "framework/core/IHostSide.h"
#include "framework/core/IParameter.h"
#include "framework/core/IPresetBank.h"
#include "framework/core/IStateChunk.h"
#include "framework/core/IStateStore.h"
#include "framework/core/MidiMessage.h"
#include "framework/core/MidiQueue.h"
#include "framework/core/PluginIdentity.h"
#include "framework/os/PlugMutex.h"

// How a parameter change reaches the host, by where it came from: the host's
// own automation, a state or a preset need no word back; the editor tells the
// host of each value (its drags bring their own gesture); a MIDI controller
// that moves a parameter tells it as a plain change or as a whole gesture.
enum class HostNotice { kNone, kChange, kGesture };

// The format-neutral plug-in object: identity, parameters and the per-instance
// lock, with the channel routing (IChannelRouting), the preset slots
// (IPresetBank) and the host state blocks (IStateStore) as parts whose
// operations it offers under the design's names. The effect derives from it
// and overrides the processing hooks; a binding owns it, drives it through
// its public operations and answers its questions as its IHostSide. An
// editor reads the parameters it shows; nothing is pushed into it.
//
// Threads: the audio thread (Process*Block, QueueMidiMessage and the
// parameter calls a host makes there) never takes a lock and never
// allocates. Every other thread's changes reach it through atomics: a value
// is stored at once and the plug-in reacts to it on the audio thread at the
// next block boundary; a restore or a program change is handed over whole.
// While the plug-in is suspended (before SetActive(true), after
// SetActive(false)) no audio runs and the plug-in reacts at once, under the
// lock, which only threads other than the audio thread ever take. Sample-rate
// and block-size set-ups that arrive while it is active wait for the next
// suspend.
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

  // The identity's texts are copied; its shape (parameters, presets,
  // channels) is fixed from here on.
  explicit IProcessorBase(const PluginIdentity& identity);
  virtual ~IProcessorBase();
  IProcessorBase(const IProcessorBase&) = delete;
  IProcessorBase& operator=(const IProcessorBase&) = delete;

  // ---- Virtual operations, in their declared order ----

  // The hooks below run where no audio can run at the same time (the lock
  // held while suspended), or on the audio thread; never both at once.

  // Called after the sample rate or block size changed, while suspended.
  virtual void PrepareAudio();
  // Called after a parameter's value changed from any source, to set the
  // working state from it. Must not allocate.
  virtual void ParameterChanged(int paramIndex);
  // On the audio thread. Tables are null when there are no channels of that
  // direction; nFrames may be 0. Must not allocate. The base copies input i
  // to output i and zeroes outputs that have no input.
  virtual void ProcessAudio(double** inputs, double** outputs, int nFrames);
  // Suspended either way: before resuming, or just after suspending.
  virtual void ActivationChanged(bool active);
  // On the audio thread, at the message's frame within the block (or called
  // directly by a host of its own). The base passes the message on to the
  // host.
  virtual void HandleMidiMessage(const MidiMessage* message);
  // name holds at least 64 bytes; the base writes "" and returns false.
  virtual bool GetMidiNoteName(int noteNumber, char* name);
  virtual bool SaveState(IStateChunk* chunk);
  // Returns the position after what was read, or -1.
  virtual int LoadState(IStateChunk* chunk, int startPosition);

  // Sizes every channel's scratch to nFrames doubles, zeroed. The current size
  // changes nothing; 0 or less, or a size that cannot be allocated, keeps the
  // previous buffers. While suspended.
  virtual void SetBlockSize(int nFrames);
  void SetLatency(int samples);

  // ---- Identity ----

  const char* EffectName() const { return effectName_; }
  const char* ProductName() const { return productName_; }
  const char* VendorName() const { return vendorName_; }
  int UniqueId() const { return uniqueId_; }
  int ManufacturerId() const { return manufacturerId_; }
  // Packed (major << 16 | minor << 8 | patch), or with decimal set
  // major * 10000 + minor * 100 + patch.
  int GetEffectVersion(bool decimal) const;
  bool DoesMidi() const { return doesMidi_; }
  bool DoesChunks() const { return doesChunks_; }
  bool IsInstrument() const { return isInstrument_; }
  int Latency() const { return latency_; }
  // 0 x 0 for a plug-in without an editor.
  int EditorWidth() const { return editorWidth_; }
  int EditorHeight() const { return editorHeight_; }

  // ---- Host ----

  // The binding that runs the plug-in; not owned. Null gives the quiet host.
  void SetHost(IHostSide* host) { host_ = host != nullptr ? host : &quietHost_; }
  IHostSide& Host() const { return *host_; }
  void BeginParamGesture(int paramIndex) { host_->BeginParamGesture(paramIndex); }
  void EndParamGesture(int paramIndex) { host_->EndParamGesture(paramIndex); }
  void EditorResized(int width, int height) { host_->EditorResized(width, height); }
  bool SendMidiMessages(const MidiMessage* messages, int count) {
    return host_->SendMidiMessages(messages, count);
  }
  void SetSampleRate(double sampleRate) { sampleRate_ = sampleRate; }
  double SampleRate() const { return sampleRate_; }
  int BlockSize() const { return routing_.BlockSize(); }

  // ---- Set-up and activity ----

  // A host's new sample rate or block size: set up at once while suspended
  // (SetSampleRate or SetBlockSize, then PrepareAudio), otherwise at the next
  // suspend. Not on the audio thread.
  void ChangeSampleRate(double sampleRate);
  void ChangeBlockSize(int nFrames);
  // A host's resume (true) or suspend (false). Every change still waiting for
  // the audio thread, and every set-up waiting for a suspend, is made first;
  // then ActivationChanged, and on a suspend PrepareAudio. Not on the audio
  // thread.
  void SetActive(bool active);
  bool IsActive() const { return active_.load(std::memory_order_acquire); }

  // ---- Parameters ----

  int NParams() const { return parameters_.Count(); }
  // Null for an index outside 0..NParams()-1.
  IParameter* Parameter(int paramIndex) const { return parameters_.Get(paramIndex); }
  // The one way a value arrives, from the host or the editor on any thread:
  // the parameter stores it (normalised, rounded to its step), the plug-in
  // reacts (at once while suspended, else on the audio thread at the next
  // block boundary), then the host is told the value as given, as notice
  // says. Bad indices and values that are not finite are ignored. Never waits
  // while the plug-in is active.
  void SetParameterNormalized(int paramIndex, double normalizedValue, HostNotice notice);
  // The editor's way to change a parameter: SetParameterNormalized with the
  // host told of the change.
  void SetParameterFromGUI(int paramIndex, double normalizedValue) {
    SetParameterNormalized(paramIndex, normalizedValue, HostNotice::kChange);
  }
  // Every parameter reacts, handed over as one change.
  void ResetAllParameters();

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
  // A whole host audio call, on the audio thread: the changes other threads
  // handed over take effect, then the block is processed, cut at the frame
  // of each queued MIDI message, which is handled there. Never waits, never
  // allocates.
  void ProcessFloatBlock(float** inputs, float** outputs, int nFrames, bool accumulate);
  void ProcessDoubleBlock(double** inputs, double** outputs, int nFrames);
  // A message for the next processed block, at its frame offset (clamped into
  // the block). Any thread; never waits. False when the queue is full.
  bool QueueMidiMessage(const MidiMessage& message) { return midiIn_.Push(message); }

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
  // or without header and returns 1, or 0 with nothing changed when
  // StateBlockProblem finds it is not a whole state of this plug-in.
  int GetStateForHost(bool bank, void** data);
  int SetStateFromHost(bool bank, const void* data, int size);

  // ---- Lock ----

  // Never taken on the audio thread.
  PlugMutex& Mutex() { return mutex_; }

 protected:
  // A value that arrives while the block is processed (a MIDI controller):
  // the parameter stores it, the plug-in reacts at once and the host is told
  // as notice says. On the audio thread, or where no audio runs.
  void SetParameterWhileProcessing(int paramIndex, double normalizedValue, HostNotice notice);

 private:
  // MIDI messages queued for the audio thread, and the most one block takes
  // (the rest wait for the next).
  static constexpr int kMidiQueueSize = 1024;
  static constexpr int kMaxBlockEvents = 256;

  // The plug-in reacts at once while suspended; otherwise the audio thread is
  // told to react at its next block boundary.
  void RequestReaction(int paramIndex);
  // On the audio thread: the reactions handed over, unless a hand-over is
  // still being written.
  void TakeHandedOverReactions();
  // Reacts to every parameter flagged as changed, clearing the flags.
  void ReactToPending();
  // Under the lock with no audio running: what waited for it.
  void CatchUp();
  // On the audio thread: the queued messages, in frame order, frames clamped
  // into the block.
  void GatherBlockEvents(int nFrames);
  // Runs processSpan(from, to) between the block's events, handling each
  // event at its frame.
  template <typename ProcessSpan>
  void ProcessBetweenEvents(int nFrames, ProcessSpan processSpan);

  char effectName_[kNameSize] = {};
  char productName_[kNameSize] = {};
  char vendorName_[kNameSize] = {};
  int32_t uniqueId_;
  int32_t manufacturerId_;
  int32_t vendorVersion_;
  bool doesMidi_;
  bool doesChunks_;
  bool isInstrument_;
  double sampleRate_ = 44100.0;
  int32_t latency_;
  int editorWidth_;
  int editorHeight_;
  OwningPtrArray<IParameter> parameters_;
  IHostSide quietHost_;
  IHostSide* host_ = &quietHost_;
  IPresetBank presets_;
  IChannelRouting routing_;
  IStateStore stateStore_;
  PlugMutex mutex_;
  std::atomic<bool> active_{false};
  // One flag per parameter: changed, the audio thread has yet to react.
  std::unique_ptr<std::atomic<bool>[]> reactionPending_;
  // Hand-overs being written; the audio thread takes none meanwhile.
  std::atomic<int> handOversOpen_{0};
  // Set-ups that arrived while active (under the lock).
  bool sampleRateChanged_ = false;
  int pendingBlockSize_ = 0;
  MidiQueue midiIn_{kMidiQueueSize};
  // The block being processed: its messages in frame order (audio thread).
  MidiMessage blockEvents_[kMaxBlockEvents];
  int blockEventCount_ = 0;
};
