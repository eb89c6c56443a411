/*
 * On X11 a window is always offered, and every platform editor is an IEditorX11 for the given
 * plug-in.
 */
#include "framework/platform/EditorFactory.h"
#include "framework/platform/x11/IEditorX11.h"

bool PlatformOffersWindow() {
  return true;
}

std::unique_ptr<IEditorRaster> CreatePlatformEditor(IProcessorBase* plug, int width, int height,
                                                    int frameRate) {
  return std::make_unique<IEditorX11>(plug, width, height, frameRate);
}
