#pragma once
// What a module built with the LV2 entry point supplies: its plug-in's URI.
// Each instance is a fresh CreatePlugin().

const char* Lv2PluginUri();
