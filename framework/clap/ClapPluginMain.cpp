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

clap::PluginDescriptor MakeDescriptor(const char* id, const char* name,
                                      const char* const* features) {
  const ClapDescription& d = ClapPluginDescription();
  clap::PluginDescriptor descriptor{};
  descriptor.version = clap::kVersion;
  descriptor.id = id;
  descriptor.name = name;
  descriptor.vendor = d.vendor;
  descriptor.url = "";
  descriptor.manualUrl = "";
  descriptor.supportUrl = "";
  descriptor.versionText = d.version;
  descriptor.description = d.description;
  descriptor.features = features;
  return descriptor;
}

// The stereo plug-in first, then the mono one where the module has it; each
// with its channel count.
struct Variant {
  clap::PluginDescriptor descriptor;
  int channels;
};

struct VariantList {
  Variant items[2];
  uint32_t count;
};

const VariantList& Variants() {
  static const VariantList variants = [] {
    const ClapDescription& d = ClapPluginDescription();
    VariantList v{{{MakeDescriptor(d.id, d.name, d.features), 2}, {}}, 1};
    if (d.monoId != nullptr) {
      v.items[v.count++] = {MakeDescriptor(d.monoId, d.monoName, d.monoFeatures), 1};
    }
    return v;
  }();
  return variants;
}

const clap::Plugin* CLAP_CALL CreateInstance(const clap::PluginFactory*, const clap::Host* host,
                                             const char* pluginId) {
  if (host == nullptr || !clap::VersionIsCompatible(host->version) || pluginId == nullptr) {
    return nullptr;
  }
  // Construction touches module-wide state; hosts may create from several
  // threads. No exception may reach the host.
  PlugLock lock(ModuleLock());
  try {
    for (uint32_t i = 0; i < Variants().count; ++i) {
      const Variant& variant = Variants().items[i];
      if (std::strcmp(pluginId, variant.descriptor.id) != 0) continue;
      std::unique_ptr<IProcessorBase> plug = CreatePlugin();
      if (!plug || !plug->LegalIO(variant.channels, variant.channels)) return nullptr;
      auto instance =
          std::make_unique<ClapPlugin>(host, &variant.descriptor, variant.channels, std::move(plug),
                                       PlatformOffersWindow() ? &CreatePluginEditor : nullptr);
      return instance.release()->Record();
    }
  } catch (const std::bad_alloc&) {
  }
  return nullptr;
}

const clap::PluginFactory kFactory{
    [](const clap::PluginFactory*) { return Variants().count; },
    [](const clap::PluginFactory*, uint32_t index) -> const clap::PluginDescriptor* {
      return index < Variants().count ? &Variants().items[index].descriptor : nullptr;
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
