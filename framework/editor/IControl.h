#pragma once

#include "framework/editor/EditorTypes.h"
#include "framework/editor/ISubject.h"

class IEditorBase;
class IProcessorBase;

// A rectangle of the editor that shows a normalised value (0..1) and lets the
// user change it. Bound to a parameter by index (-1 for none): user changes go
// to the plug-in through SetParameterFromGUI, plug-in values arrive through
// AcceptPlugValue. Controls take no lock: the window's thread drives and draws
// them while AcceptPlugValue may come from the plug-in's threads.
class IControl : public ISubject {
 public:
  IControl(IProcessorBase* plug, IRectangle rect, int paramIdx, int blendKind);

  // x and y are editor coordinates.
  // A right press asks for the value-entry box; anything else does nothing.
  virtual void HandleMouseDown(int x, int y, IMouseKeys keys);
  virtual void HandleMouseUp(int x, int y, IMouseKeys keys);
  virtual void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys keys);
  // Back to the default value, once one is known.
  virtual void HandleDoubleClick(int x, int y, IMouseKeys keys);
  // 0.01 per notch, 0.001 with ctrl or shift.
  virtual void HandleWheel(int x, int y, IMouseKeys keys, int notches);
  virtual void HandleKey(int x, int y, int key);
  virtual void HandleMouseOver(int x, int y, IMouseKeys keys);
  virtual void HandleMouseOut();
  virtual bool Draw(IEditorBase* editor) = 0;
  // The plug-in side's setter: never informs the plug-in. The first value
  // received becomes the default. Values that are not finite are refused.
  virtual void AcceptPlugValue(double value);
  // Whether the parameter's values reach this control: the bound one's.
  virtual bool FollowsParam(int paramIdx) const { return paramIdx == paramIdx_; }
  virtual void SetHidden(bool hidden);
  // Greyed controls draw at a quarter weight and are not hit.
  virtual void SetGreyed(bool greyed);
  // Inside the target rectangle, right and bottom exclusive; never when empty.
  virtual bool HitTest(int x, int y);
  // Clamps the value, flags a redraw and a notification, and with informPlug
  // sends the value to the bound parameter.
  virtual void MarkDirty(bool informPlug);
  virtual void MarkDrawn();
  virtual bool NeedsRedraw();

  // A setter that acts as a user change: informs the plug-in when the value
  // differs. Values that are not finite are refused.
  void AcceptUserValue(double value);
  // Opens the editor's value-entry box for the bound parameter, unless there is
  // none or prompting is disabled.
  void RequestValueEntry();

  IProcessorBase* Plug() const { return plug_; }
  // The editor whose list holds the control; null before it joins one.
  IEditorBase* Editor() const { return editor_; }
  void SetEditor(IEditorBase* editor) { editor_ = editor; }
  const IRectangle& Rect() const { return rect_; }
  const IRectangle& TargetRect() const { return targetRect_; }
  int ParamIdx() const { return paramIdx_; }
  double Value() const { return value_; }
  double DefaultValue() const { return defaultValue_; }
  bool IsHidden() const { return hidden_; }
  bool IsGreyed() const { return greyed_; }
  bool DoubleClickAsPress() const { return doubleClickAsPress_; }
  bool PromptDisabled() const { return promptDisabled_; }
  const IBlendSpec& Blend() const { return blend_; }

 protected:
  // Frame 1..frames for a value: trunc((frames - 1) * value + 0.5) + 1,
  // clamped; a value that is not a number gives frame 1.
  static int FrameForValue(double value, int frames);

  IProcessorBase* plug_;
  IEditorBase* editor_ = nullptr;
  IRectangle rect_;
  IRectangle targetRect_;
  int paramIdx_;
  double value_ = 0.0;
  double defaultValue_ = -1.0;
  double clampLow_ = 0.0;
  double clampHigh_ = 1.0;
  bool dirty_ = true;
  bool hidden_ = false;
  bool greyed_ = false;
  bool redrawAgain_ = false;
  bool promptDisabled_ = false;
  bool doubleClickAsPress_ = false;
  IBlendSpec blend_;
};
