#pragma once

#include "framework/editor/IControl.h"

// An invisible area whose press flips the value between 0 and 1. Hidden, it
// still follows the plug-in's values while no press can reach it.
class IToggleArea : public IControl {
 public:
  IToggleArea(IProcessorBase* plug, IRectangle rect, int paramIdx);

  void HandleMouseDown(int x, int y, IMouseKeys keys) override;
  bool Draw(IEditorBase* editor) override;
};
