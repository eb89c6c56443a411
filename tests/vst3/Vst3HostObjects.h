#pragma once
// The host's side of the VST 3 interfaces a test drives a plug-in with:
// streams, parameter queues and a component handler, living on the test's
// stack.

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/vst3/Vst3Abi.h"

namespace vst3test {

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

}  // namespace vst3test
