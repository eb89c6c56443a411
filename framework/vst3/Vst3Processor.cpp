/*
 * Adapts a format-blind IProcessorBase plug-in to the VST 3 processor component. It answers the
 * host's bus, arrangement and state queries, and on each process call splits the block at the
 * sample offsets of incoming parameter points, applying each point before the piece it starts.
 * Plug-in parameter points reach the core as normalised values, while hidden controller ids become
 * queued MIDI control changes. Changes the plug-in makes itself arrive through the IHostSide
 * callback as flags, which are reported to the host after the block. State reads and writes hold
 * the plug-in's mutex.
 */
#include "framework/vst3/Vst3Processor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "framework/core/Trace.h"
#include "framework/vst3/Vst3Streams.h"

namespace {

// Far more than any state block; a longer stream is not ours.
constexpr int kMaxStateBytes = 1 << 20;

// Status byte of a MIDI control change on the first channel.
constexpr uint8_t kControlChange = 0xB0;

// Selectors handed to ProcessPieces, so one template reads either the 32-bit or the 64-bit channel
// pointers of a bus.
float** FloatBuffers(vst3::AudioBusBuffers& bus) {
  return bus.channelBuffers32;
}

double** DoubleBuffers(vst3::AudioBusBuffers& bus) {
  return bus.channelBuffers64;
}

// Overloads picked by the sample type, so ProcessPieces reaches the matching block routine of the
// core.
void Process(IProcessorBase& plug, float** in, float** out, int frames) {
  plug.ProcessFloatBlock(in, out, frames, false);
}

void Process(IProcessorBase& plug, double** in, double** out, int frames) {
  plug.ProcessDoubleBlock(in, out, frames);
}

// Only mono and stereo are recognised; any other arrangement maps to 0, which setBusArrangements
// refuses.
vst3::int32 ChannelsOf(vst3::SpeakerArrangement arrangement) {
  if (arrangement == vst3::kSpeakerStereo) return 2;
  if (arrangement == vst3::kSpeakerMono) return 1;
  return 0;
}

}  // namespace

Vst3Processor::Vst3Processor(std::unique_ptr<IProcessorBase> plug,
                             const Vst3Description& description)
    : plug_(std::move(plug)), description_(description), params_(*plug_, description) {
  // Registers this object as the plug-in's host side so NotifyParamChange receives its own
  // parameter changes; the destructor clears it so the plug-in cannot call into a deleted object.
  plug_->SetHost(this);
  plug_->ResetAllParameters();
  // Starts with the default two channels connected.
  ConnectChannels();
}

Vst3Processor::~Vst3Processor() {
  plug_->SetHost(nullptr);
}

vst3::tresult Vst3Processor::queryInterface(const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  void* found = nullptr;
  if (vst3::kFUnknownIid.Is(iid) || vst3::kPluginBaseIid.Is(iid) || vst3::kComponentIid.Is(iid)) {
    found = static_cast<vst3::IComponent*>(this);
  } else if (vst3::kAudioProcessorIid.Is(iid)) {
    found = static_cast<vst3::IAudioProcessor*>(this);
  } else if (vst3::kProcessContextRequirementsIid.Is(iid)) {
    found = static_cast<vst3::IProcessContextRequirements*>(this);
  } else if (vst3::kConnectionPointIid.Is(iid)) {
    found = static_cast<vst3::IConnectionPoint*>(this);
  }
  *obj = found;
  if (found == nullptr) return vst3::kNoInterface;
  // A successful query hands out a new reference, which the caller must release.
  addRef();
  return vst3::kResultOk;
}

vst3::uint32 Vst3Processor::addRef() {
  return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 Vst3Processor::release() {
  // The acq_rel decrement makes every earlier use by other threads visible before the final
  // release deletes the object.
  const vst3::uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

vst3::tresult Vst3Processor::initialize(vst3::FUnknown*) {
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::terminate() {
  // Drops the reference to a connected peer; with none connected, Disconnect gets null and its
  // kInvalidArgument is ignored.
  peer_.Disconnect(peer_.Peer());
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::getControllerClassId(char* classId) {
  if (classId == nullptr) return vst3::kInvalidArgument;
  std::memcpy(classId, description_.controllerCid.bytes, sizeof description_.controllerCid.bytes);
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::setIoMode(vst3::int32) {
  return vst3::kResultOk;
}

vst3::int32 Vst3Processor::getBusCount(vst3::int32 type, vst3::int32 dir) {
  if (type == vst3::kAudio) return 1;
  // Always one main audio bus each way; an event input bus only when the plug-in takes MIDI, and
  // never an event output.
  return type == vst3::kEvent && dir == vst3::kInput && plug_->DoesMidi() ? 1 : 0;
}

vst3::tresult Vst3Processor::getBusInfo(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                        vst3::BusInfo* bus) {
  // Only index 0 exists; the second test also rejects index 0 when the count is zero, as for the
  // event bus of a plug-in without MIDI.
  if (bus == nullptr || index != 0 || index >= getBusCount(type, dir)) {
    return vst3::kInvalidArgument;
  }
  std::memset(bus, 0, sizeof *bus);
  bus->mediaType = type;
  bus->direction = dir;
  bus->busType = vst3::kMainBus;
  bus->flags = vst3::kDefaultActive;
  if (type == vst3::kAudio) {
    // The channel count follows the current arrangement, 1 or 2; names are cut to 128 UTF-16 units
    // including the terminator.
    bus->channelCount = channels_;
    CopyToUtf16(dir == vst3::kInput ? "Input" : "Output", bus->name, 128);
  } else {
    // The MIDI bus advertises all 16 channels.
    bus->channelCount = 16;
    CopyToUtf16("MIDI In", bus->name, 128);
  }
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::getRoutingInfo(vst3::RoutingInfo*, vst3::RoutingInfo*) {
  return vst3::kNotImplemented;
}

vst3::tresult Vst3Processor::activateBus(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                         vst3::TBool) {
  // Accepts any request for an existing bus and ignores the requested state, so buses stay as they
  // are.
  return index == 0 && index < getBusCount(type, dir) ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3Processor::setActive(vst3::TBool state) {
  TracePoint("Vst3Processor::setActive", __LINE__, "%d", state);
  plug_->SetActive(state != 0);
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::setState(vst3::IBStream* state) {
  std::vector<char> bytes;
  // A null, failing, empty or over-limit stream is refused before the plug-in is touched; the core
  // signals success by returning 1, and the lock is held while it replaces its state.
  if (!ReadWholeStream(state, bytes, kMaxStateBytes) || bytes.empty()) return vst3::kResultFalse;
  PlugLock lock(plug_->Mutex());
  return plug_->SetStateFromHost(false, bytes.data(), static_cast<int>(bytes.size())) == 1
             ? vst3::kResultOk
             : vst3::kResultFalse;
}

vst3::tresult Vst3Processor::getState(vst3::IBStream* state) {
  PlugLock lock(plug_->Mutex());
  void* data = nullptr;
  // The core returns the size and passes the block's address through data; a non-positive size or
  // null address means there is nothing to save.
  const int size = plug_->GetStateForHost(false, &data);
  if (size <= 0 || data == nullptr) return vst3::kResultFalse;
  return WriteWholeStream(state, data, size) ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::tresult Vst3Processor::setBusArrangements(vst3::SpeakerArrangement* inputs,
                                                vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs,
                                                vst3::int32 numOuts) {
  // Exactly one input and one output bus, matching getBusCount.
  if (inputs == nullptr || outputs == nullptr || numIns != 1 || numOuts != 1) {
    return vst3::kResultFalse;
  }
  const vst3::int32 channels = ChannelsOf(inputs[0]);
  // Both sides must agree on mono or stereo, and the layout changes only while the plug-in is
  // inactive; stereo in with mono out gives 2 against 1 and is refused.
  if (channels == 0 || ChannelsOf(outputs[0]) != channels || plug_->IsActive()) {
    return vst3::kResultFalse;
  }
  channels_ = channels;
  // Reconnects the core's channels to the new count.
  ConnectChannels();
  return vst3::kResultTrue;
}

vst3::tresult Vst3Processor::getBusArrangement(vst3::int32 dir, vst3::int32 index,
                                               vst3::SpeakerArrangement* arr) {
  if (arr == nullptr || index != 0 || (dir != vst3::kInput && dir != vst3::kOutput)) {
    return vst3::kInvalidArgument;
  }
  *arr = channels_ == 2 ? vst3::kSpeakerStereo : vst3::kSpeakerMono;
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::canProcessSampleSize(vst3::int32 symbolicSampleSize) {
  return symbolicSampleSize == vst3::kSample32 || symbolicSampleSize == vst3::kSample64
             ? vst3::kResultTrue
             : vst3::kResultFalse;
}

vst3::uint32 Vst3Processor::getLatencySamples() {
  // A negative latency from the core is reported as 0.
  return static_cast<vst3::uint32>(std::max(0, plug_->Latency()));
}

vst3::tresult Vst3Processor::setupProcessing(vst3::ProcessSetup* setup) {
  // Zero, negative, NaN and infinite rates and empty blocks are rejected before they reach the
  // core.
  if (setup == nullptr || !(setup->sampleRate > 0.0 && std::isfinite(setup->sampleRate)) ||
      setup->maxSamplesPerBlock <= 0) {
    return vst3::kInvalidArgument;
  }
  TracePoint("Vst3Processor::setupProcessing", __LINE__, "%f %d", setup->sampleRate,
             setup->maxSamplesPerBlock);
  plug_->ChangeSampleRate(setup->sampleRate);
  plug_->ChangeBlockSize(setup->maxSamplesPerBlock);
  return vst3::kResultOk;
}

vst3::tresult Vst3Processor::setProcessing(vst3::TBool) {
  // setActive(true) already started the effect afresh; this may come on the
  // audio thread, where nothing may wait.
  return vst3::kResultOk;
}

void Vst3Processor::ConnectChannels() {
  // The first channels_ inputs and outputs are marked connected and the rest disconnected; with
  // mono, channel 0 is connected and channels 1 up to NInputs()-1 are not.
  plug_->ConnectInputs(0, channels_, true);
  plug_->ConnectInputs(channels_, plug_->NInputs() - channels_, false);
  plug_->ConnectOutputs(0, channels_, true);
  plug_->ConnectOutputs(channels_, plug_->NOutputs() - channels_, false);
}

void Vst3Processor::ApplyPoint(vst3::ParamID id, double value) {
  // NaN or infinite points are dropped.
  if (!std::isfinite(value)) return;
  if (params_.IsPlugParameter(id)) {
    // Plug-in ids equal core parameter indices, and ToCore turns the host value into the core's
    // normalised value.
    plug_->SetParameterNormalized(static_cast<int>(id), params_.ToCore(id, value),
                                  HostNotice::kNone);
    return;
  }
  const int controller = Vst3Parameters::ControllerOf(id);
  // Ids in the controller range that are not among the followed controllers are ignored.
  if (controller < 0 || !params_.Exists(id)) return;
  const double clamped = std::clamp(value, 0.0, 1.0);
  MidiMessage message;
  message.status = kControlChange;
  message.data1 = static_cast<uint8_t>(controller);
  // The host value becomes a 0 to 127 controller value by rounding: 0.5 gives 63.5, which rounds
  // to 64; values outside 0 to 1 are clamped first.
  message.data2 = static_cast<uint8_t>(std::lround(clamped * 127.0));
  plug_->QueueMidiMessage(message);
}

template <typename Sample>
void Vst3Processor::ProcessPieces(vst3::ProcessData& data,
                                  Sample** (*buffers)(vst3::AudioBusBuffers&)) {
  // A negative sample count is treated as an empty block.
  const int frames = std::max(0, data.numSamples);
  Sample* in[2] = {};
  Sample* out[2] = {};
  Sample** inBus = data.numInputs > 0 && data.inputs != nullptr ? buffers(data.inputs[0]) : nullptr;
  Sample** outBus =
      data.numOutputs > 0 && data.outputs != nullptr ? buffers(data.outputs[0]) : nullptr;
  // At most two channels are passed, limited by both the arrangement and the channels the host
  // supplies; a missing bus yields null pointers.
  const int inChannels = inBus != nullptr ? std::min(channels_, data.inputs[0].numChannels) : 0;
  const int outChannels = outBus != nullptr ? std::min(channels_, data.outputs[0].numChannels) : 0;

  vst3::IParameterChanges* changes = data.inputParameterChanges;
  const int queueCount = changes != nullptr ? std::max(0, changes->getParameterCount()) : 0;
  int queues = 0;
  for (int q = 0; q < queueCount; ++q) {
    vst3::IParamValueQueue* queue = changes->getParameterData(q);
    if (queue == nullptr) continue;
    // Once kMaxQueues queues are taken, each further queue's last point applies at once, before
    // any audio of the block.
    if (queues == kMaxQueues) {
      vst3::int32 offset = 0;
      double value = 0.0;
      if (queue->getPoint(queue->getPointCount() - 1, &offset, &value) == vst3::kResultOk) {
        ApplyPoint(queue->getParameterId(), value);
      }
      continue;
    }
    queues_[queues] = queue;
    cursors_[queues] = 0;
    // queues_, cursors_ and counts_ are members, so the audio thread needs no allocation; their
    // contents are valid only within this call.
    counts_[queues] = queue->getPointCount();
    ++queues;
  }

  int done = 0;
  for (;;) {
    // The next point's frame, or the block's end.
    int next = frames;
    for (int q = 0; q < queues; ++q) {
      vst3::int32 offset = 0;
      double value = 0.0;
      // Points a queue cannot deliver are skipped; a point earlier than done counts as done, so
      // out-of-order points apply at once instead of moving backwards.
      while (cursors_[q] < counts_[q] &&
             queues_[q]->getPoint(cursors_[q], &offset, &value) != vst3::kResultOk) {
        ++cursors_[q];
      }
      if (cursors_[q] < counts_[q]) next = std::min(next, std::max(done, static_cast<int>(offset)));
    }
    // Processes the piece up to the next point, with the channel pointers advanced to its first
    // frame.
    if (next > done) {
      for (int c = 0; c < 2; ++c) {
        in[c] = c < inChannels && inBus[c] != nullptr ? inBus[c] + done : nullptr;
        out[c] = c < outChannels && outBus[c] != nullptr ? outBus[c] + done : nullptr;
      }
      Process(*plug_, in, out, next - done);
      done = next;
    }
    bool waiting = false;
    // Applies every point due at done; a later point stops its queue until its piece is processed.
    // Once done reaches frames, the done < frames test lets points at or past the end apply too,
    // so none is lost.
    for (int q = 0; q < queues; ++q) {
      vst3::int32 offset = 0;
      double value = 0.0;
      while (cursors_[q] < counts_[q]) {
        if (queues_[q]->getPoint(cursors_[q], &offset, &value) == vst3::kResultOk) {
          if (offset > done && done < frames) break;
          ApplyPoint(queues_[q]->getParameterId(), value);
        }
        ++cursors_[q];
      }
      waiting = waiting || cursors_[q] < counts_[q];
    }
    // With 128 frames and one queue holding points at 0 and 64, the first pass processes nothing
    // and applies the 0 point, the second processes frames 0 to 64 and applies the 64 point, the
    // third processes 64 to 128 and ends. With zero frames no audio is processed, yet all points
    // still apply.
    if (done >= frames && !waiting) break;
  }
  if (data.outputs != nullptr) {
    // Every output bus is marked not silent.
    for (int b = 0; b < data.numOutputs; ++b) data.outputs[b].silenceFlags = 0;
  }
}

vst3::tresult Vst3Processor::process(vst3::ProcessData* data) {
  if (data == nullptr) return vst3::kInvalidArgument;
  // Any sample size other than 64-bit is processed as 32-bit.
  if (data->symbolicSampleSize == vst3::kSample64) {
    ProcessPieces<double>(*data, DoubleBuffers);
  } else {
    ProcessPieces<float>(*data, FloatBuffers);
  }
  // Reports the plug-in's own changes once the whole block is done.
  ReportChanges(data->outputParameterChanges);
  return vst3::kResultOk;
}

void Vst3Processor::NotifyParamChange(int paramIndex, double) {
  // Indices from kMaxParams on are dropped, so such changes never reach the host.
  if (paramIndex >= 0 && paramIndex < kMaxParams) {
    changed_[paramIndex].store(true, std::memory_order_relaxed);
  }
}

void Vst3Processor::ReportChanges(vst3::IParameterChanges* out) {
  const int count = std::min(plug_->NParams(), kMaxParams);
  for (int i = 0; i < count; ++i) {
    // The flag is cleared even without an output list, so each change is reported at most once and
    // stale flags do not carry into later blocks.
    if (!changed_[i].exchange(false, std::memory_order_relaxed) || out == nullptr) continue;
    const auto id = static_cast<vst3::ParamID>(i);
    vst3::int32 index = 0;
    vst3::IParamValueQueue* queue = out->addParameterData(&id, &index);
    // Reports the parameter's current value at offset 0, not the value that was passed to
    // NotifyParamChange.
    if (queue != nullptr) queue->addPoint(0, params_.ToHost(i), &index);
  }
}

vst3::uint32 Vst3Processor::getTailSamples() {
  return 0;
}

vst3::tresult Vst3Processor::notify(vst3::IMessage*) {
  // Messages from the peer are not accepted.
  return vst3::kResultFalse;
}
