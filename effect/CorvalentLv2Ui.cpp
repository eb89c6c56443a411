// The pedal's LV2 UI: the effect with its editor, telling the UI binding what
// the user changes.

#include "effect/CorvalentEffect.h"
#include "effect/CorvalentLv2.h"
#include "framework/lv2/Lv2UiMain.h"

const char* Lv2UiUri() {
  return kCorvalentLv2UiUri;
}

const char* Lv2UiPluginUri() {
  return kCorvalentLv2Uri;
}

std::unique_ptr<IProcessorBase> CreateLv2UiPlugin(ILv2UiLink& link) {
  return std::make_unique<Lv2UiPlug<CorvalentEffect>>(link);
}
