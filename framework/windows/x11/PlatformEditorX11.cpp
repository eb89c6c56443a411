/*
 * Platform factory for the X11 build: it always offers a window and always makes IEditorX11
 * editors.
 */
#include "framework/windows/EditorFactory.h"
#include "framework/windows/x11/IEditorX11.h"

bool PlatformOffersWindow() {
  return true;
}

std::unique_ptr<IEditorRaster> CreatePlatformEditor(IProcessorBase* plug, int width, int height,
                                                    int frameRate) {
  return std::make_unique<IEditorX11>(plug, width, height, frameRate);
}
