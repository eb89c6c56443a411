/*
 * For builds with no window half: no window is offered, and each platform editor is an
 * IEditorHeadless of the requested size and frame rate.
 */
#include "framework/windows/EditorFactory.h"
#include "framework/windows/headless/IEditorHeadless.h"

bool PlatformOffersWindow() {
  return false;
}

std::unique_ptr<IEditorRaster> CreatePlatformEditor(IProcessorBase* plug, int width, int height,
                                                    int frameRate) {
  return std::make_unique<IEditorHeadless>(plug, width, height, frameRate);
}
