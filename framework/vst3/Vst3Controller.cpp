/*
 * Runs the plug-in's VST 3 edit controller on a model of its own that never processes audio. Host
 * calls about parameters go through params_, which translates between host IDs and normalized
 * values and the model's own parameters. The hidden MIDI controller parameters are kept only in
 * controllerValues_. The model is given this object as its host side, so edits made in the editor
 * come back through BeginParamGesture, NotifyParamChange and EndParamGesture and are passed on to
 * the component handler as beginEdit, performEdit and endEdit.
 */
#include "framework/vst3/Vst3Controller.h"

#include <cmath>
#include <cstring>
#include <new>

#include "framework/vst3/Vst3Streams.h"
#include "framework/vst3/Vst3View.h"

namespace {

// This is 1,048,576 bytes. A processor state larger than this is rejected instead of being loaded.
constexpr int kMaxStateBytes = 1 << 20;

}  // namespace

// The model is told to report to this controller and is then reset to its defaults. inGesture_ has
// one flag per model parameter, and controllerValues_ has one slot per MIDI controller number from
// 0 to 127.
Vst3Controller::Vst3Controller(std::unique_ptr<IProcessorBase> model,
                               const Vst3Description& description, PluginEditorMaker makeEditor)
    : model_(std::move(model)),
      params_(*model_, description),
      makeEditor_(makeEditor),
      inGesture_(static_cast<size_t>(model_->NParams()), false),
      controllerValues_(128, 0.0) {
  model_->SetHost(this);
  model_->ResetAllParameters();
}

Vst3Controller::~Vst3Controller() {
  // Detaches the model from this controller before the model is destroyed along with it.
  model_->SetHost(nullptr);
}

// FUnknown and PluginBase are both answered with the IEditController base. An unknown iid stores
// null. Each success adds a reference that the caller must release.
vst3::tresult Vst3Controller::queryInterface(const char* iid, void** obj) {
  if (obj == nullptr) return vst3::kInvalidArgument;
  void* found = nullptr;
  if (vst3::kFUnknownIid.Is(iid) || vst3::kPluginBaseIid.Is(iid) ||
      vst3::kEditControllerIid.Is(iid)) {
    found = static_cast<vst3::IEditController*>(this);
  } else if (vst3::kMidiMappingIid.Is(iid)) {
    found = static_cast<vst3::IMidiMapping*>(this);
  } else if (vst3::kConnectionPointIid.Is(iid)) {
    found = static_cast<vst3::IConnectionPoint*>(this);
  }
  *obj = found;
  if (found == nullptr) return vst3::kNoInterface;
  addRef();
  return vst3::kResultOk;
}

vst3::uint32 Vst3Controller::addRef() {
  return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

vst3::uint32 Vst3Controller::release() {
  // acq_rel makes every earlier write visible to whichever thread drops the last reference and
  // deletes. The count starts at 1 for the creator.
  const vst3::uint32 left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0) delete this;
  return left;
}

vst3::tresult Vst3Controller::initialize(vst3::FUnknown*) {
  return vst3::kResultOk;
}

vst3::tresult Vst3Controller::terminate() {
  // Releases the handler's reference and drops the peer link, so neither is used after
  // termination.
  setComponentHandler(nullptr);
  peer_.Disconnect(peer_.Peer());
  return vst3::kResultOk;
}

vst3::tresult Vst3Controller::setComponentState(vst3::IBStream* state) {
  std::vector<char> bytes;
  // Fails on an unreadable stream, on one over kMaxStateBytes, or on one that is empty.
  if (!ReadWholeStream(state, bytes, kMaxStateBytes) || bytes.empty()) return vst3::kResultFalse;
  // The model's mutex is held while its state is replaced.
  PlugLock lock(model_->Mutex());
  return model_->SetStateFromHost(false, bytes.data(), static_cast<int>(bytes.size())) == 1
             ? vst3::kResultOk
             : vst3::kResultFalse;
}

vst3::tresult Vst3Controller::setState(vst3::IBStream*) {
  // The controller keeps nothing of its own: everything is in the
  // processor's state.
  return vst3::kResultOk;
}

vst3::tresult Vst3Controller::getState(vst3::IBStream*) {
  return vst3::kResultOk;
}

vst3::int32 Vst3Controller::getParameterCount() {
  return params_.Count();
}

vst3::tresult Vst3Controller::getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo* info) {
  return params_.Info(paramIndex, info) ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3Controller::getParamStringByValue(vst3::ParamID id,
                                                    vst3::ParamValue valueNormalized,
                                                    vst3::char16* string) {
  if (!std::isfinite(valueNormalized)) return vst3::kInvalidArgument;
  return params_.Text(id, valueNormalized, string) ? vst3::kResultOk : vst3::kInvalidArgument;
}

vst3::tresult Vst3Controller::getParamValueByString(vst3::ParamID id, vst3::char16* string,
                                                    vst3::ParamValue* valueNormalized) {
  return params_.FromText(id, string, valueNormalized) ? vst3::kResultOk : vst3::kResultFalse;
}

vst3::ParamValue Vst3Controller::normalizedParamToPlain(vst3::ParamID id,
                                                        vst3::ParamValue valueNormalized) {
  return params_.ToPlain(id, valueNormalized);
}

vst3::ParamValue Vst3Controller::plainParamToNormalized(vst3::ParamID id,
                                                        vst3::ParamValue plainValue) {
  return params_.FromPlain(id, plainValue);
}

vst3::ParamValue Vst3Controller::getParamNormalized(vst3::ParamID id) {
  // A plug parameter's ID is its index. A controller ID reads back its stored value, and any other
  // ID reads 0.0.
  if (params_.IsPlugParameter(id)) return params_.ToHost(static_cast<int>(id));
  const int controller = Vst3Parameters::ControllerOf(id);
  return controller >= 0 ? controllerValues_[static_cast<size_t>(controller)] : 0.0;
}

vst3::tresult Vst3Controller::setParamNormalized(vst3::ParamID id, vst3::ParamValue value) {
  if (!params_.Exists(id) || !std::isfinite(value)) return vst3::kInvalidArgument;
  if (params_.IsPlugParameter(id)) {
    model_->SetParameterNormalized(static_cast<int>(id), params_.ToCore(id, value),
                                   HostNotice::kNone);
  } else {
    // Exists has already accepted the ID, so ControllerOf returns 0..127 here and the index is in
    // range.
    controllerValues_[static_cast<size_t>(Vst3Parameters::ControllerOf(id))] = value;
  }
  return vst3::kResultOk;
}

vst3::tresult Vst3Controller::setComponentHandler(vst3::IComponentHandler* handler) {
  // Returning early when the handler is unchanged avoids releasing what may be its only reference
  // before it is added again.
  if (handler == handler_) return vst3::kResultOk;
  if (handler_ != nullptr) handler_->release();
  handler_ = handler;
  if (handler_ != nullptr) handler_->addRef();
  return vst3::kResultOk;
}

vst3::PlugView* Vst3Controller::createView(const char* name) {
  // A view is made only for "editor", and only when there is an editor maker and the model reports
  // a positive editor width.
  if (name == nullptr || std::strcmp(name, "editor") != 0 || makeEditor_ == nullptr ||
      model_->EditorWidth() <= 0) {
    return nullptr;
  }
  try {
    return new Vst3View(this, *model_, makeEditor_);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

vst3::tresult Vst3Controller::getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                          vst3::int16 midiControllerNumber,
                                                          vst3::ParamID* id) {
  // Only bus 0 is accepted, with channels 0..15 and controller numbers 0..127. Every channel maps
  // to the same parameter.
  if (id == nullptr || busIndex != 0 || channel < 0 || channel >= 16 || midiControllerNumber < 0 ||
      midiControllerNumber >= 128) {
    return vst3::kResultFalse;
  }
  const vst3::ParamID candidate =
      Vst3Parameters::kFirstControllerId + static_cast<vst3::ParamID>(midiControllerNumber);
  // Only controllers that the description marked as used exist as parameters. For example, CC 7
  // maps to kFirstControllerId + 7 if it is listed.
  if (!params_.Exists(candidate)) return vst3::kResultFalse;
  *id = candidate;
  return vst3::kResultTrue;
}

vst3::tresult Vst3Controller::notify(vst3::IMessage*) {
  return vst3::kResultFalse;
}

void Vst3Controller::BeginParamGesture(int paramIndex) {
  if (paramIndex < 0 || paramIndex >= model_->NParams()) return;
  inGesture_[static_cast<size_t>(paramIndex)] = true;
  // The flag is set even without a handler, so a later EndParamGesture stays balanced.
  if (handler_ != nullptr) handler_->beginEdit(static_cast<vst3::ParamID>(paramIndex));
}

void Vst3Controller::NotifyParamChange(int paramIndex, double) {
  if (paramIndex < 0 || paramIndex >= model_->NParams() || handler_ == nullptr) return;
  const auto id = static_cast<vst3::ParamID>(paramIndex);
  const bool alone = !inGesture_[static_cast<size_t>(paramIndex)];
  if (alone) handler_->beginEdit(id);
  // The value sent is read back from the model through ToHost, not taken from the argument. List
  // parameters therefore reach the host as step fractions.
  handler_->performEdit(id, params_.ToHost(paramIndex));
  if (alone) handler_->endEdit(id);
}

void Vst3Controller::EndParamGesture(int paramIndex) {
  // A release can end a gesture that no press began; the host hears only
  // the ends of gestures it heard begin.
  if (paramIndex < 0 || paramIndex >= model_->NParams()) return;
  if (!inGesture_[static_cast<size_t>(paramIndex)]) return;
  // The flag is cleared before endEdit so that a repeated release sends nothing more.
  inGesture_[static_cast<size_t>(paramIndex)] = false;
  if (handler_ != nullptr) handler_->endEdit(static_cast<vst3::ParamID>(paramIndex));
}
