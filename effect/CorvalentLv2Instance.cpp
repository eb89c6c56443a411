// The LV2 bundle's audio object: the effect (CreatePlugin) under the pedal's URI.

#include "effect/CorvalentLv2.h"
#include "framework/lv2/Lv2PluginMain.h"

const char* Lv2PluginUri() {
  return kCorvalentLv2Uri;
}
