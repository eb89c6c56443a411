/*
 * Implements the test host declared in the header. TestSignal makes the same stereo input on every
 * call. UridMap hands out ids, and SharedObject loads a module whose symbols Descriptor and
 * VstModule look up once per program. Features builds the null-terminated feature list that an
 * Lv2Instance is instantiated with; the instance keeps a reference to the Features and shares its
 * map with its MidiSequence, so the Features must outlive the instance. A test connects the ports
 * with ConnectAll before it calls Activate or Process, and VstInstance drives the VST build of the
 * same plug-in for comparison.
 */
#include "tests/lv2/Lv2TestHost.h"

#include <dlfcn.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tests/support/HostSteps.h"

namespace lv2test {

// The noise generator starts from a fixed seed, so equal lengths give equal samples. The decay
// restarts every half second: at t = 0.75 s, fmod gives 0.25 and the decay is exp(-0.75), about
// 0.47. The top 24 bits of noise divided by 2^24 lie in [0, 1), so the hiss stays within ±0.01.
Stereo TestSignal(size_t frames) {
  Stereo s{std::vector<float>(frames), std::vector<float>(frames)};
  uint32_t noise = 12345;
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double decay = std::exp(-3.0 * std::fmod(t, 0.5));
    const double chord = std::sin(2.0 * M_PI * 110.0 * t) + 0.6 * std::sin(2.0 * M_PI * 165.0 * t) +
                         0.4 * std::sin(2.0 * M_PI * 220.0 * t);
    // Unsigned arithmetic wraps modulo 2^32, which this step relies on.
    noise = noise * 1664525u + 1013904223u;
    const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.02;
    s.left[i] = static_cast<float>(0.3 * decay * chord + hiss);
    // Subtracting the hiss on the right keeps the two channels from being identical.
    s.right[i] = static_cast<float>(0.25 * decay * chord - hiss);
  }
  return s;
}

// The lambda captures nothing, so it converts to the plain function pointer LV2 expects. The
// object travels as the handle, so the UridMap must stay at this address while the feature is in
// use.
UridMap::UridMap() {
  map_.handle = this;
  map_.map = [](LV2_URID_Map_Handle handle, const char* uri) {
    return static_cast<UridMap*>(handle)->Map(uri);
  };
}

// Ids start at 1 in first-seen order, and emplace leaves an existing entry alone. For example, "a"
// gives 1, then "b" gives 2, and "a" again gives 1.
LV2_URID UridMap::Map(const char* uri) {
  auto [it, added] = ids_.emplace(uri, static_cast<LV2_URID>(uris_.size() + 1));
  if (added) uris_.emplace_back(uri);
  return it->second;
}

const char* UridMap::Unmap(LV2_URID urid) const {
  // Id 0, or any id never handed out, gives null.
  return urid >= 1 && urid <= uris_.size() ? uris_[urid - 1].c_str() : nullptr;
}

// RTLD_NOW resolves every symbol at load time. A failed load leaves handle_ null, so Loaded() is
// false and Symbol returns null.
SharedObject::SharedObject(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_LOCAL)) {}

SharedObject::~SharedObject() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* SharedObject::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

// The function-local static loads the module once and keeps it loaded until exit, so the
// descriptor stays valid. The result is null when the module or its entry point is missing; index
// 0 picks the first plug-in.
const LV2_Descriptor* Descriptor() {
  static const SharedObject module(CORVALENT_LV2_MODULE_PATH);
  const auto entry = reinterpret_cast<LV2_Descriptor_Function>(module.Symbol("lv2_descriptor"));
  return entry != nullptr ? entry(0) : nullptr;
}

// The map feature is always built but listed only when withMap is set, so a test can instantiate
// without one. The option's value points at maxBlock_, and options_[1] stays zeroed to end the
// options array.
Features::Features(bool withMap, int32_t maxBlock) : maxBlock_(maxBlock) {
  mapFeature_ = {LV2_URID__map, map_.Feature()};
  if (withMap) list_.push_back(&mapFeature_);
  if (maxBlock_ > 0) {
    options_[0] = {
        LV2_OPTIONS_INSTANCE,    0,         map_.Map(LV2_BUF_SIZE__maxBlockLength), sizeof(int32_t),
        map_.Map(LV2_ATOM__Int), &maxBlock_};
    optionsFeature_ = {LV2_OPTIONS__options, options_.data()};
    list_.push_back(&optionsFeature_);
  }
  // The feature list must end with a null entry.
  list_.push_back(nullptr);
}

MidiSequence::MidiSequence(UridMap& map)
    : sequenceType_(map.Map(LV2_ATOM__Sequence)),
      midiType_(map.Map(LV2_MIDI__MidiEvent)),
      buffer_(512) {
  Clear();
}

void MidiSequence::Clear() {
  std::fill(buffer_.begin(), buffer_.end(), 0);
  Sequence()->atom.type = sequenceType_;
  // A size covering only the body header means an empty sequence; zeroing also leaves the time
  // unit 0.
  Sequence()->atom.size = sizeof(LV2_Atom_Sequence_Body);
}

void MidiSequence::Add(int64_t frame, std::vector<uint8_t> bytes) {
  Append(frame, midiType_, bytes);
}

void MidiSequence::AddOther(int64_t frame, LV2_URID type, std::vector<uint8_t> body) {
  Append(frame, type, body);
}

// Each event is written at the current end, which is the 8-byte atom header plus atom.size. In an
// empty sequence, a 3-byte message lands at byte 16. Its 16-byte event header plus 3 bytes is 19,
// which is padded to 24, so the size grows from 8 to 32.
void MidiSequence::Append(int64_t frame, LV2_URID type, const std::vector<uint8_t>& body) {
  LV2_Atom_Sequence* seq = Sequence();
  const size_t end = sizeof(LV2_Atom) + seq->atom.size;
  auto* event = reinterpret_cast<LV2_Atom_Event*>(reinterpret_cast<uint8_t*>(buffer_.data()) + end);
  event->time.frames = frame;
  event->body.type = type;
  event->body.size = static_cast<uint32_t>(body.size());
  std::memcpy(event + 1, body.data(), body.size());
  seq->atom.size += static_cast<uint32_t>(lv2_atom_pad_size(sizeof(LV2_Atom_Event) + body.size()));
}

// The channel is OR'd into the 0xB0 status, so it must be 0 to 15. For example, controller 7,
// value 100 on channel 2 gives {0xB2, 7, 100}.
std::vector<uint8_t> ControlChange(int controller, int value, int channel) {
  return {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(controller),
          static_cast<uint8_t>(value)};
}

Lv2Instance::Lv2Instance(Features& features, double sampleRate, const LV2_Descriptor* descriptor)
    : midi(features.Map()),
      features_(features),
      descriptor_(descriptor),
      handle_(nullptr),
      state_(nullptr) {
  // The buffers are allocated even when there is no descriptor, so Process has buffers regardless.
  for (int c = 0; c < 2; ++c) {
    in[c].assign(kLongestRun, 0.0f);
    out[c].assign(kLongestRun, 0.0f);
  }
  if (descriptor_ == nullptr) return;
  handle_ = descriptor_->instantiate(descriptor_, sampleRate, "", features.List());
  // The plug-in may offer no state interface; then state_ is null and Save returns empty.
  state_ =
      static_cast<const LV2_State_Interface*>(descriptor_->extension_data(LV2_STATE__interface));
}

Lv2Instance::~Lv2Instance() {
  if (handle_ != nullptr) descriptor_->cleanup(handle_);
}

// An empty order connects every port by index. A port this host has no buffer for is connected to
// null.
void Lv2Instance::ConnectAll(const std::vector<uint32_t>& order) {
  std::vector<uint32_t> ports = order;
  if (ports.empty()) {
    for (uint32_t p = 0; p < kPortCount; ++p) ports.push_back(p);
  }
  for (uint32_t port : ports) {
    void* data = nullptr;
    if (port == kAudioIn[0] || port == kAudioIn[1]) data = in[port - kAudioIn[0]].data();
    if (port == kAudioOut[0] || port == kAudioOut[1]) data = out[port - kAudioOut[0]].data();
    if (port >= kFirstControl && port < kFirstControl + kControls) {
      data = &controls[port - kFirstControl];
    }
    if (port == kMidiIn) data = midi.Data();
    descriptor_->connect_port(handle_, port, data);
  }
}

void Lv2Instance::Activate() {
  descriptor_->activate(handle_);
}

void Lv2Instance::Deactivate() {
  descriptor_->deactivate(handle_);
}

void Lv2Instance::Run(uint32_t frames) {
  descriptor_->run(handle_, frames);
}

// The run lengths repeat in a cycle. With {64, 100} and 300 frames, the runs are 64, 100, 64 and
// then 72. No run may exceed kLongestRun, the size of the port buffers.
Stereo Lv2Instance::Process(const Stereo& input, const std::vector<uint32_t>& runLengths) {
  Stereo output{std::vector<float>(input.Frames()), std::vector<float>(input.Frames())};
  size_t done = 0;
  for (size_t k = 0; done < input.Frames(); ++k) {
    const size_t frames =
        std::min<size_t>(runLengths[k % runLengths.size()], input.Frames() - done);
    // Clearing the outputs first keeps frames from an earlier run from showing up if the plug-in
    // writes fewer.
    for (int c = 0; c < 2; ++c) std::fill(out[c].begin(), out[c].end(), 0.0f);
    std::copy_n(input.left.begin() + static_cast<ptrdiff_t>(done), frames, in[0].begin());
    std::copy_n(input.right.begin() + static_cast<ptrdiff_t>(done), frames, in[1].begin());
    Run(static_cast<uint32_t>(frames));
    // Clearing after each run delivers the queued MIDI events only in the first run.
    midi.Clear();
    std::copy_n(out[0].begin(), frames, output.left.begin() + static_cast<ptrdiff_t>(done));
    std::copy_n(out[1].begin(), frames, output.right.begin() + static_cast<ptrdiff_t>(done));
    done += frames;
  }
  return output;
}

std::vector<uint8_t> Lv2Instance::Save() {
  struct Stored {
    std::vector<uint8_t> bytes;
  } stored;
  // Each store call replaces the saved bytes, so only the last value stored is kept.
  const LV2_State_Store_Function store = [](LV2_State_Handle h, uint32_t, const void* value,
                                            size_t size, uint32_t, uint32_t) {
    auto* s = static_cast<Stored*>(h);
    const auto* bytes = static_cast<const uint8_t*>(value);
    s->bytes.assign(bytes, bytes + size);
    return LV2_STATE_SUCCESS;
  };
  if (state_ == nullptr || state_->save(handle_, store, &stored, 0, nullptr) != LV2_STATE_SUCCESS) {
    return {};
  }
  return stored.bytes;
}

LV2_State_Status Lv2Instance::Restore(const std::vector<uint8_t>& block, LV2_URID type) {
  struct Offered {
    const std::vector<uint8_t>& bytes;
    LV2_URID type;
  } offered{block, type};
  // Every key gets the whole block, marked as plain portable data. An empty block comes back as
  // null, which a plug-in sees as nothing stored.
  const LV2_State_Retrieve_Function retrieve = [](LV2_State_Handle h, uint32_t, size_t* size,
                                                  uint32_t* valueType, uint32_t* flags) {
    auto* o = static_cast<Offered*>(h);
    *size = o->bytes.size();
    *valueType = o->type;
    *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
    return o->bytes.empty() ? nullptr : static_cast<const void*>(o->bytes.data());
  };
  return state_->restore(handle_, retrieve, &offered, 0, nullptr);
}

namespace {

// Loaded once and kept loaded until the program exits.
const SharedObject& VstModule() {
  static const SharedObject module(CORVALENT_VST_MODULE_PATH);
  return module;
}

// Laid out as VstEvents with room for more events.
struct EventList {
  vst::VstInt32 numEvents;
  vst::VstIntPtr reserved;
  // Holds at most 64 events; SendMidi drops any messages beyond that.
  vst::VstEvent* events[64];
};

}  // namespace

// A missing entry point or a null effect leaves effect_ null, so Valid() reports false.
VstInstance::VstInstance() {
  const auto entry = reinterpret_cast<vst::VstPluginMainProc>(VstModule().Symbol("VSTPluginMain"));
  if (entry == nullptr) return;
  effect_ = entry(nullptr);
  if (effect_ == nullptr) return;
  OpenAndStart(effect_, kSampleRate, 1024);
}

VstInstance::~VstInstance() {
  if (effect_ != nullptr) Dispatch(vst::effClose);
}

vst::VstIntPtr VstInstance::Dispatch(vst::VstInt32 opcode, vst::VstInt32 index,
                                     vst::VstIntPtr value, void* ptr, float opt) {
  return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
}

void VstInstance::SetParameter(int index, float normalized) {
  effect_->setParameter(effect_, index, normalized);
}

// The list points into midi, which lives until the dispatch returns. Bytes past the third are
// dropped. With framesApart 10, message 2 goes at delta frame 20.
void VstInstance::SendMidi(const std::vector<std::vector<uint8_t>>& messages, int framesApart) {
  std::vector<vst::VstMidiEvent> midi(messages.size());
  EventList list{};
  for (size_t i = 0; i < messages.size() && i < std::size(list.events); ++i) {
    midi[i].type = vst::kVstMidiType;
    midi[i].byteSize = sizeof(vst::VstMidiEvent);
    midi[i].deltaFrames = static_cast<vst::VstInt32>(i) * framesApart;
    for (size_t b = 0; b < messages[i].size() && b < 3; ++b) {
      midi[i].midiData[b] = static_cast<char>(messages[i][b]);
    }
    list.events[list.numEvents++] = reinterpret_cast<vst::VstEvent*>(&midi[i]);
  }
  Dispatch(vst::effProcessEvents, 0, 0, &list);
}

Stereo VstInstance::Process(const Stereo& input, uint32_t blockFrames) {
  Stereo output{std::vector<float>(input.Frames()), std::vector<float>(input.Frames())};
  // The copies give the plug-in writable input pointers without touching the caller's signal.
  std::vector<float> inL = input.left, inR = input.right;
  // The signal goes through in whole blocks plus a shorter last one: 1000 frames in blocks of 256
  // run as 256, 256, 256 and 232.
  for (size_t done = 0; done < input.Frames(); done += blockFrames) {
    const auto frames =
        static_cast<vst::VstInt32>(std::min<size_t>(blockFrames, input.Frames() - done));
    float* ins[2] = {inL.data() + done, inR.data() + done};
    float* outs[2] = {output.left.data() + done, output.right.data() + done};
    effect_->processReplacing(effect_, ins, outs, frames);
  }
  return output;
}

// Index 0 addresses the bank and 1 a single program. The copy gives the plug-in a writable
// pointer, and only a return of 1 counts as success.
bool VstInstance::SetChunk(const std::vector<uint8_t>& block, bool bank) {
  std::vector<uint8_t> copy = block;
  return Dispatch(vst::effSetChunk, bank ? 0 : 1, static_cast<vst::VstIntPtr>(copy.size()),
                  copy.data()) == 1;
}

// The plug-in keeps the memory it points to, so the bytes are copied out. A size of zero or less,
// or a null pointer, gives an empty block.
std::vector<uint8_t> VstInstance::GetChunk(bool bank) {
  void* data = nullptr;
  const vst::VstIntPtr size = Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
  if (size <= 0 || data == nullptr) return {};
  const auto* bytes = static_cast<const uint8_t*>(data);
  return {bytes, bytes + size};
}

}  // namespace lv2test
