#pragma once

#include <atomic>
#include <memory>

#include "framework/core/IHostSide.h"
#include "framework/core/IProcessorBase.h"
#include "framework/vst3/Vst3Abi.h"
#include "framework/vst3/Vst3Parameters.h"
#include "framework/vst3/Vst3PeerLink.h"

// The processor component: the plug-in with its audio and event buses, its
// state (the bytes every format saves) and its processing. Parameter points
// inside a block take effect at their sample: the block is processed in
// pieces between them. Host threads: process (and setProcessing) on the
// audio thread, everything else on the UI thread.
class Vst3Processor final : public vst3::IComponent,
                            public vst3::IAudioProcessor,
                            public vst3::IProcessContextRequirements,
                            public vst3::IConnectionPoint,
                            private IHostSide {
 public:
  Vst3Processor(std::unique_ptr<IProcessorBase> plug, const Vst3Description& description);

  // FUnknown
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // PluginBase, IComponent
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;
  vst3::tresult VST3_CALL getControllerClassId(char* classId) override;
  vst3::tresult VST3_CALL setIoMode(vst3::int32 mode) override;
  vst3::int32 VST3_CALL getBusCount(vst3::int32 type, vst3::int32 dir) override;
  vst3::tresult VST3_CALL getBusInfo(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                     vst3::BusInfo* bus) override;
  vst3::tresult VST3_CALL getRoutingInfo(vst3::RoutingInfo* inInfo,
                                         vst3::RoutingInfo* outInfo) override;
  vst3::tresult VST3_CALL activateBus(vst3::int32 type, vst3::int32 dir, vst3::int32 index,
                                      vst3::TBool state) override;
  vst3::tresult VST3_CALL setActive(vst3::TBool state) override;
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;

  // IAudioProcessor
  vst3::tresult VST3_CALL setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                             vst3::SpeakerArrangement* outputs,
                                             vst3::int32 numOuts) override;
  vst3::tresult VST3_CALL getBusArrangement(vst3::int32 dir, vst3::int32 index,
                                            vst3::SpeakerArrangement* arr) override;
  vst3::tresult VST3_CALL canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 VST3_CALL getLatencySamples() override;
  vst3::tresult VST3_CALL setupProcessing(vst3::ProcessSetup* setup) override;
  vst3::tresult VST3_CALL setProcessing(vst3::TBool state) override;
  vst3::tresult VST3_CALL process(vst3::ProcessData* data) override;
  vst3::uint32 VST3_CALL getTailSamples() override;

  // IProcessContextRequirements: the pedal needs no transport.
  vst3::uint32 VST3_CALL getProcessContextRequirements() override { return 0; }

  // IConnectionPoint: nothing passes between the halves but through the host.
  vst3::tresult VST3_CALL connect(vst3::IConnectionPoint* other) override {
    return peer_.Connect(other);
  }
  vst3::tresult VST3_CALL disconnect(vst3::IConnectionPoint* other) override {
    return peer_.Disconnect(other);
  }
  vst3::tresult VST3_CALL notify(vst3::IMessage* message) override;

 private:
  // Deleted by the last release().
  ~Vst3Processor();

  // Queues a block's parameter changes are read from at most; further
  // queues take their last point at the block's start.
  static constexpr int kMaxQueues = 64;
  static constexpr int kMaxParams = 64;

  // IHostSide: the plug-in changed a parameter itself (a MIDI controller),
  // on the audio thread; the host hears it after the block.
  void NotifyParamChange(int paramIndex, double normalizedValue) override;

  void ApplyPoint(vst3::ParamID id, double value);
  template <typename Sample>
  void ProcessPieces(vst3::ProcessData& data, Sample** (*buffers)(vst3::AudioBusBuffers&));
  void ReportChanges(vst3::IParameterChanges* out);
  void ConnectChannels();

  std::atomic<vst3::uint32> refs_{1};
  std::unique_ptr<IProcessorBase> plug_;
  const Vst3Description& description_;
  Vst3Parameters params_;
  int channels_ = 2;
  Vst3PeerLink peer_;
  // One flag per parameter the plug-in changed during the block.
  std::atomic<bool> changed_[kMaxParams] = {};
  vst3::IParamValueQueue* queues_[kMaxQueues] = {};
  vst3::int32 cursors_[kMaxQueues] = {};
  vst3::int32 counts_[kMaxQueues] = {};
};
