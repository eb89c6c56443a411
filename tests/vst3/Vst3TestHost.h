#pragma once
// A host for tests: it loads the built VST 3 bundle through its module
// entry, makes the processor and its controller, and drives them in the
// order hosts follow, with host objects of its own (streams, parameter
// queues, a component handler).

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "framework/vst3/Vst3Abi.h"
#include "tests/lv2/Lv2TestHost.h"

namespace vst3test {

using lv2test::Stereo;

// Reference counting for host objects that live on the test's stack: the
// count is kept to check that the plug-in gives back what it takes.
template <typename Interface>
class HostObject : public Interface {
 public:
  // After the interface's slots, so the table the plug-in sees is unchanged.
  virtual ~HostObject() = default;
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override {
    if (obj == nullptr) return vst3::kInvalidArgument;
    if (vst3::kFUnknownIid.Is(iid) || Answers(iid)) {
      *obj = static_cast<Interface*>(this);
      addRef();
      return vst3::kResultOk;
    }
    *obj = nullptr;
    return vst3::kNoInterface;
  }
  vst3::uint32 VST3_CALL addRef() override { return ++refs; }
  vst3::uint32 VST3_CALL release() override { return --refs; }
  std::atomic<vst3::uint32> refs{1};

 protected:
  virtual bool Answers(const char* iid) const = 0;
};

class MemoryStream final : public HostObject<vst3::IBStream> {
 public:
  MemoryStream() = default;
  explicit MemoryStream(std::vector<uint8_t> content) : bytes(std::move(content)) {}
  vst3::tresult VST3_CALL read(void* buffer, vst3::int32 numBytes,
                               vst3::int32* numBytesRead) override;
  vst3::tresult VST3_CALL write(void* buffer, vst3::int32 numBytes,
                                vst3::int32* numBytesWritten) override;
  vst3::tresult VST3_CALL seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult VST3_CALL tell(vst3::int64* pos) override;
  std::vector<uint8_t> bytes;
  size_t position = 0;

 private:
  bool Answers(const char* iid) const override { return vst3::kBStreamIid.Is(iid); }
};

class ParamQueue final : public HostObject<vst3::IParamValueQueue> {
 public:
  explicit ParamQueue(vst3::ParamID id) : id_(id) {}
  vst3::ParamID VST3_CALL getParameterId() override { return id_; }
  vst3::int32 VST3_CALL getPointCount() override { return static_cast<vst3::int32>(points.size()); }
  vst3::tresult VST3_CALL getPoint(vst3::int32 index, vst3::int32* sampleOffset,
                                   vst3::ParamValue* value) override;
  vst3::tresult VST3_CALL addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                   vst3::int32* index) override;
  std::vector<std::pair<vst3::int32, double>> points;

 private:
  bool Answers(const char* iid) const override { return vst3::kParamValueQueueIid.Is(iid); }
  vst3::ParamID id_;
};

class ParamChanges final : public HostObject<vst3::IParameterChanges> {
 public:
  vst3::int32 VST3_CALL getParameterCount() override {
    return static_cast<vst3::int32>(queues.size());
  }
  vst3::IParamValueQueue* VST3_CALL getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* VST3_CALL addParameterData(const vst3::ParamID* id,
                                                     vst3::int32* index) override;
  // A point for a parameter, in a queue of its own unless it has one.
  void Add(vst3::ParamID id, vst3::int32 offset, double value);
  std::deque<ParamQueue> queues;

 private:
  bool Answers(const char* iid) const override { return vst3::kParameterChangesIid.Is(iid); }
};

class ComponentHandler final : public HostObject<vst3::IComponentHandler> {
 public:
  vst3::tresult VST3_CALL beginEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL performEdit(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL endEdit(vst3::ParamID id) override;
  vst3::tresult VST3_CALL restartComponent(vst3::int32) override { return vst3::kResultOk; }
  // "begin 3", "perform 3 0.5", "end 3", in order of arrival.
  std::vector<std::string> edits;

 private:
  bool Answers(const char* iid) const override { return vst3::kComponentHandlerIid.Is(iid); }
};

// The bundle's module, loaded once per test program: its factory, or null.
vst3::IPluginFactory3* Factory();
const char* ModulePath();

// A processor and its controller, initialised, connected, synchronised and
// (with start) set up at the test rate, active and processing.
class Vst3Instance {
 public:
  explicit Vst3Instance(bool start = true, double sampleRate = lv2test::kSampleRate,
                        int maxBlock = 1024);
  ~Vst3Instance();
  Vst3Instance(const Vst3Instance&) = delete;
  Vst3Instance& operator=(const Vst3Instance&) = delete;

  bool Valid() const {
    return component != nullptr && processor != nullptr && controller != nullptr;
  }
  void Start(double sampleRate, int maxBlock);
  void Stop();

  // Runs the signal through in blocks of blockFrames; the changes go with
  // the first block, then are cleared.
  Stereo Process(const Stereo& input, int blockFrames);
  // One call with the given data's sample count and buffers.
  vst3::tresult ProcessBlock(float** in, float** out, int frames);

  std::vector<uint8_t> GetState();
  bool SetState(const std::vector<uint8_t>& bytes);
  // The controller's host values of the plug-in's seven parameters.
  std::vector<double> ControllerValues();

  vst3::IComponent* component = nullptr;
  vst3::IAudioProcessor* processor = nullptr;
  vst3::IEditController* controller = nullptr;
  ParamChanges changes;
  ParamChanges outputChanges;
  ComponentHandler handler;
  int channels = 2;
  int symbolicSampleSize = vst3::kSample32;
};

// A tone-rich test signal (the LV2 tests' signal).
inline Stereo TestSignal(size_t frames) {
  return lv2test::TestSignal(frames);
}

}  // namespace vst3test
