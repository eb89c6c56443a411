#pragma once
// What a module built with the CLAP entry point supplies besides CreatePlugin
// (and, for its editor, CreatePluginEditor): how the plug-in presents itself
// to CLAP hosts.

#include "framework/core/PluginFactory.h"

struct ClapDescription {
  const char* id;  // reverse-domain, never changed
  const char* name;
  const char* vendor;
  const char* version;          // "major.minor.patch"
  const char* description;      // one line
  const char* const* features;  // ended by a null pointer
  // A second plug-in id with one channel in and out, for hosts with mono
  // tracks (CLAP hosts choose a layout by the plug-in they create); a null
  // id offers none.
  const char* monoId;
  const char* monoName;
  const char* const* monoFeatures;
};

const ClapDescription& ClapPluginDescription();

// The module's entry record, the one symbol the module exports.
#if defined(_WIN32)
#define CORVALENT_CLAP_EXPORT __declspec(dllexport)
#else
#define CORVALENT_CLAP_EXPORT __attribute__((visibility("default")))
#endif
