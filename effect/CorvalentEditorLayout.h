#pragma once
// The pedal's editor (363 x 334, its 27 controls in their fixed order), made
// by CreatePluginEditor (framework/editor/PluginEditor.h) for any object that
// holds the pedal's parameters: the effect, or the model an editor of its
// own runs on. Each light shows the parameter it stands for. The images are
// decoded once per process. Throws std::bad_alloc when memory runs out,
// leaving nothing behind.

#include "framework/editor/PluginEditor.h"
