#pragma once
// A host for tests: it loads the built LV2 bundle's shared object, maps URIs,
// and runs instances with their own port buffers, as LV2 hosts do. Beside it,
// the VST module run the same way, for comparing the two bindings.

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/vst/VstAbi.h"

namespace lv2test {

// Port indices as the bundle's data file gives them.
constexpr uint32_t kAudioIn[2] = {0, 1};
constexpr uint32_t kAudioOut[2] = {2, 3};
constexpr uint32_t kFirstControl = 4;
constexpr int kControls = 7;
constexpr uint32_t kMidiIn = 11;
// The ports' defaults in the bundle's data file.
constexpr std::array<float, kControls> kDefaults{0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t kPortCount = 12;

constexpr double kSampleRate = 48000.0;
// The audio port buffers hold this many frames; runs are at most this long.
constexpr uint32_t kLongestRun = 16384;

// Two channels of audio, frame by frame.
struct Stereo {
  std::vector<float> left;
  std::vector<float> right;
  size_t Frames() const { return left.size(); }
};

// A plucked, decaying chord with a little noise: enough harmonics for the
// pitch shifter and the drive to change every sample.
Stereo TestSignal(size_t frames);

class UridMap {
 public:
  UridMap();
  LV2_URID Map(const char* uri);
  const char* Unmap(LV2_URID urid) const;
  LV2_URID_Map* Feature() { return &map_; }

 private:
  LV2_URID_Map map_;
  std::map<std::string, LV2_URID> ids_;
  std::vector<std::string> uris_;
};

// dlopen()s a shared object and finds a symbol in it.
class SharedObject {
 public:
  explicit SharedObject(const char* path);
  ~SharedObject();
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  void* Symbol(const char* name) const;
  bool Loaded() const { return handle_ != nullptr; }

 private:
  void* handle_;
};

// The bundle's descriptor, loaded once per test program.
const LV2_Descriptor* Descriptor();

// The host's features: a URID map and, when maxBlock > 0, the options
// feature stating the largest block.
class Features {
 public:
  explicit Features(bool withMap = true, int32_t maxBlock = 0);
  const LV2_Feature* const* List() const { return list_.data(); }
  UridMap& Map() { return map_; }

 private:
  UridMap map_;
  int32_t maxBlock_;
  std::array<LV2_Options_Option, 2> options_{};
  LV2_Feature mapFeature_{};
  LV2_Feature optionsFeature_{};
  std::vector<const LV2_Feature*> list_;
};

// An atom:Sequence of MIDI events in a buffer the host owns.
class MidiSequence {
 public:
  explicit MidiSequence(UridMap& map);
  void Clear();
  // A MIDI message of 1 to 3 bytes at a frame of the next run.
  void Add(int64_t frame, std::vector<uint8_t> bytes);
  // An event of another type, which the plug-in must pass over.
  void AddOther(int64_t frame, LV2_URID type, std::vector<uint8_t> body);
  void* Data() { return buffer_.data(); }

 private:
  void Append(int64_t frame, LV2_URID type, const std::vector<uint8_t>& body);
  LV2_Atom_Sequence* Sequence() { return reinterpret_cast<LV2_Atom_Sequence*>(buffer_.data()); }

  LV2_URID sequenceType_;
  LV2_URID midiType_;
  std::vector<uint64_t> buffer_;  // 64-bit words keep every event aligned
};

// A control change on a channel: status, controller, value.
std::vector<uint8_t> ControlChange(int controller, int value, int channel = 0);

// One LV2 instance with its own port buffers, ports connected in the order
// given (every port once; the default order is by index). The descriptor is
// the built bundle's unless another is given.
class Lv2Instance {
 public:
  explicit Lv2Instance(Features& features, double sampleRate = kSampleRate,
                       const LV2_Descriptor* descriptor = Descriptor());
  ~Lv2Instance();
  Lv2Instance(const Lv2Instance&) = delete;
  Lv2Instance& operator=(const Lv2Instance&) = delete;

  bool Valid() const { return handle_ != nullptr; }
  LV2_Handle Handle() const { return handle_; }
  void ConnectAll(const std::vector<uint32_t>& order = {});
  void Activate();
  void Deactivate();

  // Control port values, by parameter index; the host owns them.
  std::array<float, kControls> controls = kDefaults;
  MidiSequence midi;

  // Runs the signal through in runs of the given lengths (at most
  // kLongestRun), repeated until the signal ends; the MIDI sequence is
  // cleared after the first run.
  Stereo Process(const Stereo& input, const std::vector<uint32_t>& runLengths);
  void Run(uint32_t frames);

  // The state block through the state interface; empty when saving failed.
  std::vector<uint8_t> Save();
  LV2_State_Status Restore(const std::vector<uint8_t>& block, LV2_URID type);
  LV2_URID ChunkType() { return features_.Map().Map(LV2_ATOM__Chunk); }

  std::vector<float> in[2];
  std::vector<float> out[2];

 private:
  Features& features_;
  const LV2_Descriptor* descriptor_;
  LV2_Handle handle_;
  const LV2_State_Interface* state_;
};

// The VST module built beside the bundle, one instance opened at the test
// rate, driven through its effect record.
class VstInstance {
 public:
  VstInstance();
  ~VstInstance();
  VstInstance(const VstInstance&) = delete;
  VstInstance& operator=(const VstInstance&) = delete;

  bool Valid() const { return effect_ != nullptr; }
  void SetParameter(int index, float normalized);
  // Control changes take effect before the next block.
  // Message i goes to frame i x framesApart of the next block.
  void SendMidi(const std::vector<std::vector<uint8_t>>& messages, int framesApart);
  Stereo Process(const Stereo& input, uint32_t blockFrames);
  std::vector<uint8_t> GetChunk(bool bank);
  bool SetChunk(const std::vector<uint8_t>& block, bool bank);

 private:
  vst::VstIntPtr Dispatch(vst::VstInt32 opcode, vst::VstInt32 index = 0, vst::VstIntPtr value = 0,
                          void* ptr = nullptr, float opt = 0.0f);
  vst::AEffect* effect_ = nullptr;
};

}  // namespace lv2test
