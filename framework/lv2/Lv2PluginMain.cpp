// The LV2 entry point: one descriptor whose functions hand each call to the
// instance behind the handle. Nothing here throws into the host.

#include "framework/lv2/Lv2PluginMain.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <cstring>
#include <new>

#include "framework/core/PluginFactory.h"
#include "framework/lv2/ILv2Instance.h"
#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"

namespace {

ILv2Instance* InstanceOf(LV2_Handle handle) {
  return static_cast<ILv2Instance*>(handle);
}

// The plug-in is made under the module lock, which serialises effect creation, and the lock is
// dropped before the binding is built. A bad_alloc becomes a null handle, which hosts read as a
// failed instantiation; the bundle path is not used.
LV2_Handle Instantiate(const LV2_Descriptor*, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
  try {
    std::unique_ptr<IProcessorBase> plug;
    {
      PlugLock lock(ModuleLock());
      plug = CreatePlugin();
    }
    // release() hands ownership to the host until Cleanup; a null from Create passes through
    // unchanged.
    return ILv2Instance::Create(std::move(plug), sampleRate, features).release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) {
  if (handle != nullptr) InstanceOf(handle)->ConnectPort(port, data);
}

void Activate(LV2_Handle handle) {
  if (handle != nullptr) InstanceOf(handle)->Activate();
}

void Run(LV2_Handle handle, uint32_t nFrames) {
  if (handle != nullptr) InstanceOf(handle)->Run(nFrames);
}

void Deactivate(LV2_Handle handle) {
  if (handle != nullptr) InstanceOf(handle)->Deactivate();
}

void Cleanup(LV2_Handle handle) {
  // Deleting a null handle does nothing, so Cleanup needs no check.
  delete InstanceOf(handle);
}

LV2_State_Status Save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                      uint32_t, const LV2_Feature* const*) {
  // The flags and features arguments are ignored; a null handle or a bad_alloc is reported as an
  // unknown error instead of being thrown.
  if (handle == nullptr) return LV2_STATE_ERR_UNKNOWN;
  try {
    return InstanceOf(handle)->Save(store, state);
  } catch (const std::bad_alloc&) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status Restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                         LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  if (handle == nullptr) return LV2_STATE_ERR_UNKNOWN;
  try {
    return InstanceOf(handle)->Restore(retrieve, state);
  } catch (const std::bad_alloc&) {
    return LV2_STATE_ERR_UNKNOWN;
  }
}

const void* ExtensionData(const char* uri) {
  // Only the state interface is offered, through which hosts reach Save and Restore; any other URI
  // gets null.
  static const LV2_State_Interface kState = {Save, Restore};
  if (uri != nullptr && std::strcmp(uri, LV2_STATE__interface) == 0) return &kState;
  return nullptr;
}

}  // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  static const LV2_Descriptor kDescriptor = {
      Lv2PluginUri(), Instantiate, ConnectPort, Activate, Run, Deactivate, Cleanup, ExtensionData};
  // This module holds one plug-in; hosts enumerate until null, so index 1 ends the list.
  return index == 0 ? &kDescriptor : nullptr;
}
