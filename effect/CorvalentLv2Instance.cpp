// The one effect the LV2 bundle's entry point creates.

#include "effect/CorvalentEffect.h"
#include "effect/CorvalentLv2.h"
#include "framework/lv2/Lv2PluginMain.h"

const char* Lv2PluginUri() {
  return kCorvalentLv2Uri;
}

std::unique_ptr<IProcessorBase> CreateLv2Plugin() {
  return std::make_unique<CorvalentEffect>();
}
