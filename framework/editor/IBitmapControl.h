#pragma once

#include "framework/editor/IControl.h"

// A vertical bitmap strip at (x, y), one frame high; draws the frame that
// matches the value. The editor's background is one of these.
class IBitmapControl : public IControl {
 public:
  IBitmapControl(IProcessorBase* plug, int x, int y, int paramIdx, IBitmapRef bitmap,
                 int blendKind);

  bool Draw(IEditorBase* editor) override;

  const IBitmapRef& Bitmap() const { return bitmap_; }

 protected:
  IBitmapRef bitmap_;
};
