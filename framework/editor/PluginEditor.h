#pragma once

#include <memory>

class IEditorBase;
class IProcessorBase;

// The module's editor for a plug-in object, built when a host first asks for
// a window; null when the plug-in has none. The editor reads and changes the
// object's parameters, and the binding makes it the object's view. The
// program that links a binding with windows defines it.
std::unique_ptr<IEditorBase> CreatePluginEditor(IProcessorBase& plug);

// How a binding is handed the above: null where no window can be given.
using PluginEditorMaker = std::unique_ptr<IEditorBase> (*)(IProcessorBase& plug);
