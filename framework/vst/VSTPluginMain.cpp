#include "framework/vst/VSTPluginMain.h"

#include <memory>
#include <new>

#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"
#include "framework/windows/EditorFactory.h"

// Hosts may create instances from several threads at once; construction
// touches module-wide state (the trace time stamp, shared caches).
extern "C" CORVALENT_VST_EXPORT vst::AEffect* VSTPluginMain(vst::audioMasterCallback hostCallback) {
  PlugLock lock(ModuleLock());
  // No exception may reach the host: a failed construction is a null record.
  try {
    std::unique_ptr<IProcessorBase> plug = CreatePlugin();
    if (!plug) return nullptr;
    plug->EnsureDefaultPreset();
    auto binding = std::make_unique<IProcessorVST>(
        hostCallback, std::move(plug), PlatformOffersWindow() ? &CreatePluginEditor : nullptr);
    vst::AEffect* effect = binding.release()->Effect();
    if (effect->numPrograms < 1) effect->numPrograms = 1;
    return effect;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
