#pragma once

#include "framework/editor/ISwitchControl.h"

// A picture shown while the value is on (0.5 or more). While hidden it answers
// only to presses inside closedTarget; while shown, anywhere on the picture.
// The hit area follows what was last drawn, so it switches at the tick after
// the press.
class IOverlayControl : public ISwitchControl {
 public:
  IOverlayControl(IProcessorBase* plug, int x, int y, int paramIdx, IBitmapRef bitmap,
                  IRectangle closedTarget, int blendKind);

  bool Draw(IEditorBase* editor) override;

 private:
  IRectangle closedTarget_;
};
