// The pedal's LV2 UI: its editor (CreatePluginEditor) on the pedal's model
// (CreatePluginModel), telling the UI binding what the user changes.

#include "effect/CorvalentLv2.h"
#include "framework/lv2/Lv2UiMain.h"

const char* Lv2UiUri() {
  return kCorvalentLv2UiUri;
}

const char* Lv2UiPluginUri() {
  return kCorvalentLv2Uri;
}
