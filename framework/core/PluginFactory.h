#pragma once

#include <memory>

#include "framework/core/IProcessorBase.h"

// The module's plug-in object, the same for every binding; null when it
// cannot be made. The program that links a binding's entry point defines it.
std::unique_ptr<IProcessorBase> CreatePlugin();

// The plug-in's identity and parameters without its processing: what a user
// interface of its own (one that never touches the instance) works on.
std::unique_ptr<IProcessorBase> CreatePluginModel();
