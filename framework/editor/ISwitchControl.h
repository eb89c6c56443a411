#pragma once

#include "framework/editor/IBitmapControl.h"

// A press steps the value through the strip's frames and wraps to the first;
// a right press asks for the value-entry box instead of stepping.
class ISwitchControl : public IBitmapControl {
 public:
  using IBitmapControl::IBitmapControl;

  void HandleMouseDown(int x, int y, IMouseKeys keys) override;
};

// Momentary: reads 1 while held, 0 after any release.
class IContactControl : public ISwitchControl {
 public:
  using ISwitchControl::ISwitchControl;

  void HandleMouseUp(int x, int y, IMouseKeys keys) override;
};

// A contact whose double click the editor dispatches as one more press, so a
// fast second press is not lost.
class IContactControlNoDblClick : public IContactControl {
 public:
  IContactControlNoDblClick(IProcessorBase* plug, int x, int y, int paramIdx, IBitmapRef bitmap,
                            int blendKind);
};
