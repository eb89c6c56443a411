/*
 * An invisible control whose press flips its value between 0 and 1.
 */
#include "framework/editor/IToggleArea.h"

IToggleArea::IToggleArea(IProcessorBase* plug, IRectangle rect, int paramIdx)
    : IControl(plug, rect, paramIdx, kBlendReplace) {
  promptDisabled_ = true;
}

void IToggleArea::HandleMouseDown(int, int, IMouseKeys) {
  // Any value below 0.5 counts as off and becomes 1.
  value_ = value_ < 0.5 ? 1.0 : 0.0;
  MarkDirty(true);
}

bool IToggleArea::Draw(IEditorBase*) {
  return true;
}
