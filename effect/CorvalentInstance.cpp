// The one plug-in this module's entry points create.

#include "effect/CorvalentEffect.h"
#include "framework/core/PluginFactory.h"

std::unique_ptr<IProcessorBase> CreatePlugin() {
  return std::make_unique<CorvalentEffect>();
}
