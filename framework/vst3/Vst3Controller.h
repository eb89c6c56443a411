#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "framework/core/IHostSide.h"
#include "framework/core/IProcessorBase.h"
#include "framework/editor/PluginEditor.h"
#include "framework/vst3/Vst3Abi.h"
#include "framework/vst3/Vst3Parameters.h"
#include "framework/vst3/Vst3PeerLink.h"

// The edit controller: the plug-in's parameters on a model of its own (no
// processing), learning values from the processor's state and the host's
// calls, and telling the host what the user changes. UI thread only.
class Vst3Controller final : public vst3::IEditController,
                             public vst3::IMidiMapping,
                             public vst3::IConnectionPoint,
                             private IHostSide {
 public:
  // makeEditor is null where no window can be given: then there is no view.
  Vst3Controller(std::unique_ptr<IProcessorBase> model, const Vst3Description& description,
                 PluginEditorMaker makeEditor);

  // FUnknown
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override;
  vst3::uint32 VST3_CALL addRef() override;
  vst3::uint32 VST3_CALL release() override;

  // PluginBase, IEditController
  vst3::tresult VST3_CALL initialize(vst3::FUnknown* context) override;
  vst3::tresult VST3_CALL terminate() override;
  vst3::tresult VST3_CALL setComponentState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL setState(vst3::IBStream* state) override;
  vst3::tresult VST3_CALL getState(vst3::IBStream* state) override;
  vst3::int32 VST3_CALL getParameterCount() override;
  vst3::tresult VST3_CALL getParameterInfo(vst3::int32 paramIndex,
                                           vst3::ParameterInfo* info) override;
  vst3::tresult VST3_CALL getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                vst3::char16* string) override;
  vst3::tresult VST3_CALL getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                vst3::ParamValue* valueNormalized) override;
  vst3::ParamValue VST3_CALL normalizedParamToPlain(vst3::ParamID id,
                                                    vst3::ParamValue valueNormalized) override;
  vst3::ParamValue VST3_CALL plainParamToNormalized(vst3::ParamID id,
                                                    vst3::ParamValue plainValue) override;
  vst3::ParamValue VST3_CALL getParamNormalized(vst3::ParamID id) override;
  vst3::tresult VST3_CALL setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult VST3_CALL setComponentHandler(vst3::IComponentHandler* handler) override;
  vst3::PlugView* VST3_CALL createView(const char* name) override;

  // IMidiMapping: each controller the plug-in reacts to, on every channel.
  vst3::tresult VST3_CALL getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                      vst3::int16 midiControllerNumber,
                                                      vst3::ParamID* id) override;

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
  ~Vst3Controller();

  // IHostSide: the editor's gestures and changes, passed to the host.
  void BeginParamGesture(int paramIndex) override;
  void NotifyParamChange(int paramIndex, double normalizedValue) override;
  void EndParamGesture(int paramIndex) override;

  std::atomic<vst3::uint32> refs_{1};
  std::unique_ptr<IProcessorBase> model_;
  Vst3Parameters params_;
  PluginEditorMaker makeEditor_;
  vst3::IComponentHandler* handler_ = nullptr;
  Vst3PeerLink peer_;
  // Parameters the editor holds in a gesture; a change outside one (a
  // switch, the wheel, a typed value) reaches the host as a gesture of its own.
  std::vector<bool> inGesture_;
  // The hidden controller parameters hold only what the host last set.
  std::vector<double> controllerValues_;
};
