#pragma once
// What a module built with the LV2 UI entry point supplies: the UI's URI and
// the URI of the plug-in it controls. For each UI instance it makes the
// plug-in's model (CreatePluginModel) and its editor (CreatePluginEditor).

const char* Lv2UiUri();
const char* Lv2UiPluginUri();
