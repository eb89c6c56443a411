// The module's entry record and its one factory.

#include "framework/clap/ClapPluginMain.h"

#include <cstring>
#include <memory>
#include <new>

#include "framework/clap/ClapAbi.h"
#include "framework/clap/ClapPlugin.h"
#include "framework/os/Module.h"
#include "framework/os/PlugMutex.h"
#include "framework/windows/EditorFactory.h"

namespace {

clap::PluginDescriptor MakeDescriptor() {
  const ClapDescription& d = ClapPluginDescription();
  clap::PluginDescriptor descriptor{};
  descriptor.version = clap::kVersion;
  descriptor.id = d.id;
  descriptor.name = d.name;
  descriptor.vendor = d.vendor;
  descriptor.url = "";
  descriptor.manualUrl = "";
  descriptor.supportUrl = "";
  descriptor.versionText = d.version;
  descriptor.description = d.description;
  descriptor.features = d.features;
  return descriptor;
}

const clap::PluginDescriptor& Descriptor() {
  static const clap::PluginDescriptor descriptor = MakeDescriptor();
  return descriptor;
}

const clap::Plugin* CLAP_CALL CreateInstance(const clap::PluginFactory*, const clap::Host* host,
                                             const char* pluginId) {
  if (host == nullptr || !clap::VersionIsCompatible(host->version) || pluginId == nullptr ||
      std::strcmp(pluginId, Descriptor().id) != 0) {
    return nullptr;
  }
  // Construction touches module-wide state; hosts may create from several
  // threads. No exception may reach the host.
  PlugLock lock(ModuleLock());
  try {
    std::unique_ptr<IProcessorBase> plug = CreatePlugin();
    if (!plug) return nullptr;
    auto instance =
        std::make_unique<ClapPlugin>(host, &Descriptor(), std::move(plug),
                                     PlatformOffersWindow() ? &CreatePluginEditor : nullptr);
    return instance.release()->Record();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

const clap::PluginFactory kFactory{
    [](const clap::PluginFactory*) -> uint32_t { return 1; },
    [](const clap::PluginFactory*, uint32_t index) -> const clap::PluginDescriptor* {
      return index == 0 ? &Descriptor() : nullptr;
    },
    &CreateInstance};

}  // namespace

// The module holds nothing that init would set up (the lock and the caches
// are made on first use), so repeated inits and deinits cost nothing.
extern "C" CORVALENT_CLAP_EXPORT const clap::PluginEntry clap_entry{
    clap::kVersion, [](const char*) { return true; }, [] {},
    [](const char* factoryId) -> const void* {
      return factoryId != nullptr && std::strcmp(factoryId, clap::kPluginFactoryId) == 0 ? &kFactory
                                                                                         : nullptr;
    }};
