/*
 * Presents one IProcessorBase to an LV2 host. Create resolves the URIDs it needs from the host's
 * map, sizes blocks from the host's options, and opens the plug-in in a fixed order: parameters,
 * then rate, then block size. ConnectPort fills pointer tables for each kind of port. Run reads
 * those tables: changed control values go in first, then MIDI from the atom sequence is queued,
 * then the audio is processed. Save and Restore move the plug-in's state block under its mutex.
 * Restore then resets the record of applied control values so that unchanged ports do not undo it.
 */
#include "framework/lv2/ILv2Instance.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "framework/core/StateBlockCheck.h"
#include "framework/core/Trace.h"
#include "framework/lv2/Lv2Features.h"

namespace {

// The key the state block is stored under.
constexpr char kStateBlockKey[] = "urn:velorbit:lv2:state-block";

// The host's largest block, else its usual one, else the default; at most
// the largest the binding keeps.
int BlockFramesFromOptions(const LV2_Options_Option* options, LV2_URID maxKey, LV2_URID nominalKey,
                           LV2_URID intType) {
  // Zero means not given; a non-positive option is treated the same way.
  int largest = 0;
  int nominal = 0;
  // The options array ends at the entry whose key is 0. Entries of the wrong type or size are
  // skipped.
  for (const LV2_Options_Option* o = options; o != nullptr && o->key != 0; ++o) {
    if (o->type != intType || o->size != sizeof(int32_t) || o->value == nullptr) continue;
    const int32_t frames = *static_cast<const int32_t*>(o->value);
    if (o->key == maxKey) largest = frames;
    if (o->key == nominalKey) nominal = frames;
  }
  // A maximum of 4096 gives 4096. With no maximum and a nominal 512, the result is 512. With
  // neither, it is 1024. A maximum of 16384 is cut to 8192.
  const int frames =
      largest > 0 ? largest : (nominal > 0 ? nominal : ILv2Instance::kDefaultBlockFrames);
  return frames < ILv2Instance::kLargestBlockFrames ? frames : ILv2Instance::kLargestBlockFrames;
}

}  // namespace

std::unique_ptr<ILv2Instance> ILv2Instance::Create(std::unique_ptr<IProcessorBase> plug,
                                                   double sampleRate,
                                                   const LV2_Feature* const* features) {
  TracePoint("ILv2Instance::Create", __LINE__, "%f", sampleRate);
  // A rate that is zero, negative, NaN or infinite refuses the instance.
  if (plug == nullptr || !(sampleRate > 0.0 && std::isfinite(sampleRate))) return nullptr;
  // Without a map (a bare host such as a command-line renderer) every URID is
  // 0: the plug-in runs on its ports, with no MIDI and no state.
  const auto* map = static_cast<const LV2_URID_Map*>(FindFeature(features, LV2_URID__map));
  auto id = [map](const char* uri) {
    return map != nullptr && map->map != nullptr ? map->map(map->handle, uri) : 0;
  };
  // Any URID that maps to 0 switches off the feature that needs it: HandleMidi checks midiEvent,
  // Save and Restore check stateChunk.
  const Uris uris{id(LV2_ATOM__Chunk),
                  id(LV2_ATOM__Sequence),
                  id(LV2_ATOM__Int),
                  id(LV2_MIDI__MidiEvent),
                  id(kStateBlockKey),
                  id(LV2_BUF_SIZE__maxBlockLength),
                  id(LV2_BUF_SIZE__nominalBlockLength)};
  const auto* options =
      static_cast<const LV2_Options_Option*>(FindFeature(features, LV2_OPTIONS__options));
  const int blockFrames =
      BlockFramesFromOptions(options, uris.maxBlockLength, uris.nominalBlockLength, uris.atomInt);

  // The constructor is private; Create is the only way an instance gets its URIDs and its opening
  // sequence.
  std::unique_ptr<ILv2Instance> instance(new ILv2Instance(std::move(plug), uris));
  IProcessorBase& p = *instance->plug_;
  // The same opening as a VST host's: parameters, then rate, then block size.
  p.ResetAllParameters();
  p.ChangeSampleRate(sampleRate);
  p.ChangeBlockSize(blockFrames);
  return instance;
}

ILv2Instance::ILv2Instance(std::unique_ptr<IProcessorBase> plug, const Uris& uris)
    : plug_(std::move(plug)),
      uris_(uris),
      layout_(Lv2PortLayout::Of(*plug_)),
      audioIn_(layout_.nInputs, nullptr),
      audioOut_(layout_.nOutputs, nullptr),
      controls_(layout_.nParams, nullptr),
      applied_(layout_.nParams, std::numeric_limits<float>::quiet_NaN()) {
  // Every channel is fed: a port the host leaves unconnected reads silence.
  plug_->ConnectInputs(0, plug_->NInputs(), true);
  plug_->ConnectOutputs(0, plug_->NOutputs(), true);
}

void ILv2Instance::ConnectPort(uint32_t port, void* data) {
  // Ports are classed by comparing against the first port of each kind, in the order audio in,
  // audio out, control, MIDI. With AudioOut(0) at 2, port 3 fills audioOut_[1].
  if (port < layout_.AudioOut(0)) {
    audioIn_[port] = static_cast<float*>(data);
  } else if (port < layout_.Control(0)) {
    audioOut_[port - layout_.AudioOut(0)] = static_cast<float*>(data);
  } else if (port < layout_.MidiIn()) {
    controls_[port - layout_.Control(0)] = static_cast<const float*>(data);
  } else if (port == layout_.MidiIn()) {
    midiIn_ = static_cast<const LV2_Atom_Sequence*>(data);
  }
}

void ILv2Instance::Activate() {
  TracePoint("ILv2Instance::Activate", __LINE__, "%s", plug_->EffectName());
  plug_->SetActive(true);
}

void ILv2Instance::Deactivate() {
  TracePoint("ILv2Instance::Deactivate", __LINE__, "%s", plug_->EffectName());
  plug_->SetActive(false);
}

void ILv2Instance::Run(uint32_t nFrames) {
  // Controls and MIDI are taken before processing, so this block already hears them.
  ApplyControlPorts();
  HandleMidi();
  // Clamps the host's unsigned count to the plug-in's int interface.
  const int frames = nFrames > INT_MAX ? INT_MAX : static_cast<int>(nFrames);
  plug_->ProcessFloatBlock(audioIn_.data(), audioOut_.data(), frames, false);
}

void ILv2Instance::ApplyControlPorts() {
  for (uint32_t i = 0; i < layout_.nParams; ++i) {
    if (controls_[i] == nullptr) continue;
    const float value = *controls_[i];
    // Unchanged ports leave the parameter alone, so a restored state or a
    // value set another way stands until the host moves the port.
    if (value == applied_[i] || !std::isfinite(value)) continue;
    applied_[i] = value;
    ApplyControlValue(*plug_, static_cast<int>(i), value);
  }
}

void ILv2Instance::HandleMidi() {
  // No map, no connected port, or an atom that is not a sequence means no MIDI this block.
  if (midiIn_ == nullptr || uris_.midiEvent == 0 || midiIn_->atom.type != uris_.atomSequence) {
    return;
  }
  const LV2_Atom_Sequence_Body* body = &midiIn_->body;
  const uint32_t size = midiIn_->atom.size;
  for (const LV2_Atom_Event* event = lv2_atom_sequence_begin(body);
       !lv2_atom_sequence_is_end(body, size, event); event = lv2_atom_sequence_next(event)) {
    if (event->body.type != uris_.midiEvent || event->body.size == 0) continue;
    // The event's bytes follow its header. Bytes beyond body.size read as 0, so a one-byte message
    // has data1 and data2 of 0.
    const auto* bytes = reinterpret_cast<const uint8_t*>(event + 1);
    MidiMessage message;
    // The event's frame time becomes its offset within this block.
    message.frameOffset = static_cast<int32_t>(event->time.frames);
    message.status = bytes[0];
    message.data1 = event->body.size > 1 ? bytes[1] : 0;
    message.data2 = event->body.size > 2 ? bytes[2] : 0;
    plug_->QueueMidiMessage(message);
  }
}

LV2_State_Status ILv2Instance::Save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  TracePoint("ILv2Instance::Save", __LINE__, "%s", plug_->EffectName());
  if (store == nullptr || uris_.stateChunk == 0) return LV2_STATE_ERR_UNKNOWN;
  // The plug-in's mutex is held while its state block is taken.
  PlugLock lock(plug_->Mutex());
  void* data = nullptr;
  const int size = plug_->GetStateForHost(false, &data);
  if (size <= 0 || data == nullptr) return LV2_STATE_ERR_UNKNOWN;
  // The block is stored as a plain, portable chunk under the state key.
  return store(handle, uris_.stateChunk, data, static_cast<size_t>(size), uris_.atomChunk,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status ILv2Instance::Restore(LV2_State_Retrieve_Function retrieve,
                                       LV2_State_Handle handle) {
  TracePoint("ILv2Instance::Restore", __LINE__, "%s", plug_->EffectName());
  if (retrieve == nullptr || uris_.stateChunk == 0) return LV2_STATE_ERR_UNKNOWN;
  size_t size = 0;
  uint32_t type = 0;
  uint32_t flags = 0;
  const void* data = retrieve(handle, uris_.stateChunk, &size, &type, &flags);
  if (data == nullptr) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != uris_.atomChunk) return LV2_STATE_ERR_BAD_TYPE;
  const int nParams = static_cast<int>(layout_.nParams);
  // The block is checked against the parameter count before any setting changes, so a bad block
  // returns with the plug-in untouched.
  if (StateBlockProblem(data, static_cast<int64_t>(size), nParams) != nullptr) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  PlugLock lock(plug_->Mutex());
  // Anything other than 1 from the plug-in counts as a failed restore.
  if (plug_->SetStateFromHost(false, data, static_cast<int>(size)) != 1) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  // Each connected port's current value becomes its applied value, so the next Run leaves the
  // restored parameters alone until the host moves a port. Unconnected ports record the restored
  // value instead.
  for (uint32_t i = 0; i < layout_.nParams; ++i) {
    if (controls_[i] != nullptr) {
      applied_[i] = *controls_[i];
    } else if (const IParameter* p = plug_->Parameter(static_cast<int>(i))) {
      applied_[i] = static_cast<float>(p->Value());
    }
  }
  return LV2_STATE_SUCCESS;
}
