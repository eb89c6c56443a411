#pragma once

#include <memory>

class IEditorRaster;
class IProcessorBase;

// The editor of the platform the module is built for: the X11 window on
// Linux, the headless editor where this build has no window half. The plug-in
// stays free of platform code by asking here.
// Whether the editor above gives a host a window; a plug-in reports an editor
// only then.
bool PlatformOffersWindow();

std::unique_ptr<IEditorRaster> CreatePlatformEditor(IProcessorBase* plug, int width, int height,
                                                    int frameRate);
