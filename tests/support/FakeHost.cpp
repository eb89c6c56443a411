/*
 * Creates plug-in instances through the module's entry point, stores this host in each effect
 * record's user field, and answers the plug-ins' callbacks from its public fields. The constructor
 * makes the first effect and CreateAnother makes more. The destructor closes the extra instances
 * before the first one. Every callback is recorded in calls under a mutex. Dispatch, Start and
 * Text send requests through the first effect's dispatcher.
 */
#include "tests/support/FakeHost.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "tests/support/HostSteps.h"

namespace {

// The effect does not know its host until the record's user field is set, and
// the entry point calls nobody, so the callback can find its host there.
FakeHost* HostOf(vst::AEffect* effect) {
  return effect != nullptr ? static_cast<FakeHost*>(effect->user) : nullptr;
}

}  // namespace

FakeHost::FakeHost(vst::VstPluginMainProc entry) : entry_(entry) {
  effect = entry_(&FakeHost::Callback);
  if (effect != nullptr) effect->user = this;
}

FakeHost::~FakeHost() {
  // Extra instances are closed through their own dispatchers; the first effect is closed only if
  // Forget has not cleared it.
  for (vst::AEffect* other : others_) other->dispatcher(other, vst::effClose, 0, 0, nullptr, 0.0f);
  if (effect != nullptr) Dispatch(vst::effClose);
}

vst::AEffect* FakeHost::CreateAnother() {
  vst::AEffect* other = entry_(&FakeHost::Callback);
  if (other != nullptr) {
    other->user = this;
    others_.push_back(other);
  }
  return other;
}

vst::VstIntPtr FakeHost::Dispatch(vst::VstInt32 opcode, vst::VstInt32 index, vst::VstIntPtr value,
                                  void* ptr, float opt) {
  return DispatchTo(effect, opcode, index, value, ptr, opt);
}

void FakeHost::Start(double sampleRate, int blockSize) {
  OpenAndStart(effect, sampleRate, blockSize);
}

std::string FakeHost::Text(vst::VstInt32 opcode, vst::VstInt32 index) {
  // The buffer is zero-filled, so a request the plug-in leaves unanswered gives an empty string.
  char text[512] = {};
  Dispatch(opcode, index, 0, text);
  return text;
}

int FakeHost::Count(vst::VstInt32 opcode) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                        [&](const HostCall& c) { return c.opcode == opcode; }));
}

vst::VstIntPtr FakeHost::Callback(vst::AEffect* effect, vst::VstInt32 opcode, vst::VstInt32 index,
                                  vst::VstIntPtr value, void* ptr, float opt) {
  FakeHost* host = HostOf(effect);
  // A call from a null effect, or from one whose user field is not yet set, gets 0 and is not
  // recorded.
  if (host == nullptr) return 0;
  // The audio thread and the interface thread call at the same time.
  std::lock_guard<std::mutex> lock(host->callsMutex_);
  host->calls.push_back({opcode, index, value, opt});
  switch (opcode) {
    case vst::audioMasterGetProductString:
      std::strcpy(static_cast<char*>(ptr), host->product.c_str());
      return 1;
    case vst::audioMasterGetVendorVersion:
      return host->vendorVersion;
    case vst::audioMasterGetTime:
      // The pointer goes back as an integer, so a null timeInfo answers 0.
      return reinterpret_cast<vst::VstIntPtr>(host->timeInfo);
    case vst::audioMasterProcessEvents: {
      const auto* list = static_cast<const vst::VstEvents*>(ptr);
      // Each event is copied by value, so the recorded events do not depend on the list the
      // plug-in passed.
      for (vst::VstInt32 i = 0; i < list->numEvents; ++i) host->events.push_back(*list->events[i]);
      return host->acceptEvents;
    }
    default:
      return 0;
  }
}
