/*
 * For Windows builds: a window is offered, and each platform editor is an IEditorWin32 with the
 * requested size and frame rate.
 */
#include "framework/windows/EditorFactory.h"
#include "framework/windows/win32/IEditorWin32.h"

bool PlatformOffersWindow() {
  return true;
}

std::unique_ptr<IEditorRaster> CreatePlatformEditor(IProcessorBase* plug, int width, int height,
                                                    int frameRate) {
  return std::make_unique<IEditorWin32>(plug, width, height, frameRate);
}
