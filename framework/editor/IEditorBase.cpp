/*
 * Platform-neutral editor core. It owns the controls in list order, with control 0 the background,
 * and routes window events to them, keeping a capture index while a button is held. Parameter
 * values reach the controls through FollowParameters, which compares each parameter's change
 * counter with the one last shown. It runs on every tick and before user actions, so a gesture
 * starts from the current value. Each tick, CollectDirty unites the dirty controls' rectangles,
 * and RedrawRect draws by strict overlap or by dirty controls and their neighbours, then presents
 * the rectangle.
 */
#include "framework/editor/IEditorBase.h"

#include "framework/core/IProcessorBase.h"
#include "framework/editor/IBitmapControl.h"
#include "framework/editor/IControl.h"

IEditorBase::IEditorBase(IProcessorBase* plug, int width, int height, int frameRate)
    : plug_(plug),
      width_(width),
      height_(height),
      frameRate_(frameRate > 0 ? frameRate : kDefaultFrameRate) {}

IEditorBase::~IEditorBase() {
  DeleteControls();
}

void IEditorBase::DeleteControls() {
  // Capture and hover are reset before the list empties, so no index outlives the controls it
  // named.
  ReleaseCapture();
  hoverIndex_ = -1;
  controls_.DeleteAll();
}

void IEditorBase::ReleaseCapture() {
  captureIndex_ = -1;
  lastX_ = -1;
  lastY_ = -1;
}

void IEditorBase::EndHeldGesture() {
  // Get gives null for -1, so with nothing held no gesture is ended.
  IControl* held = controls_.Get(captureIndex_);
  if (held && held->ParamIdx() >= 0 && plug_) plug_->EndParamGesture(held->ParamIdx());
}

void IEditorBase::ResizeEditor(int width, int height) {
  width_ = width;
  height_ = height;
  // Controls are deleted before the plug-in is told, so its new set goes into an empty list.
  DeleteControls();
  if (plug_) plug_->EditorResized(width, height);
}

bool IEditorBase::IsWindowOpen() {
  return WindowHandle() != nullptr;
}

void IEditorBase::AddBackground(int resourceId, const char* name) {
  const IBitmapRef bitmap = LoadBitmapResource(resourceId, name, 1);
  auto background = std::make_unique<IBitmapControl>(plug_, 0, 0, -1, bitmap, kBlendReplace);
  background->SetEditor(this);
  // Ownership passes to the list only when the insert succeeded; otherwise the unique_ptr deletes
  // the control on return. Indices kept from earlier additions move up by one.
  if (controls_.AddFront(background.get())) background.release();
}

bool IEditorBase::DrawVerticalSpan(const IPixelColor& colour, int x, int y1, int y2) {
  // Replace at full weight without antialiasing writes the colour unblended.
  const IBlendSpec replace{kBlendReplace, 1.0f};
  return DrawLineSegment(colour, static_cast<float>(x), static_cast<float>(y1),
                         static_cast<float>(x), static_cast<float>(y2), &replace, false);
}

bool IEditorBase::DrawHorizontalSpan(const IPixelColor& colour, int y, int x1, int x2) {
  const IBlendSpec replace{kBlendReplace, 1.0f};
  return DrawLineSegment(colour, static_cast<float>(x1), static_cast<float>(y),
                         static_cast<float>(x2), static_cast<float>(y), &replace, false);
}

void IEditorBase::PushParameterToControls(int paramIdx, double value, bool isNormalised) {
  if (!isNormalised) {
    const IParameter* parameter = plug_ ? plug_->Parameter(paramIdx) : nullptr;
    // Without its parameter a plain value cannot be normalised.
    if (!parameter) return;
    value = parameter->ToNormalized(value);
  }
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    // Each control whose FollowsParam accepts the index gets the value, so several controls can
    // show one parameter.
    if (control->FollowsParam(paramIdx)) control->AcceptPlugValue(value);
  }
}

void IEditorBase::FollowParameters() {
  if (!plug_) return;
  // An empty shownChanges_ marks the first call. With no parameters it stays empty, and every call
  // counts as first and does nothing.
  const bool first = shownChanges_.empty();
  if (first) shownChanges_.assign(static_cast<size_t>(plug_->NParams()), 0);
  for (int i = 0; i < plug_->NParams(); ++i) {
    const IParameter* parameter = plug_->Parameter(i);
    const uint32_t changes = parameter->Changes();
    if (first) {
      // On the first pass a control receives the default first, which AcceptPlugValue keeps as its
      // default, and then the current value below.
      PushParameterToControls(i, parameter->ToNormalized(parameter->DefaultValue()), true);
    } else if (changes == shownChanges_[static_cast<size_t>(i)]) {
      continue;
    }
    shownChanges_[static_cast<size_t>(i)] = changes;
    PushParameterToControls(i, parameter->GetNormalized(), true);
  }
}

void IEditorBase::PushValueToControl(int controlIdx, double value) {
  if (IControl* control = controls_.Get(controlIdx)) control->AcceptPlugValue(value);
}

int IEditorBase::AddControl(IControl* control) {
  if (!controls_.Add(control)) {
    // Deleted here on failure, so the caller must not use its pointer afterwards.
    delete control;
    return -1;
  }
  control->SetEditor(this);
  // The new control is last, so its index is Count() - 1.
  return controls_.Count() - 1;
}

bool IEditorBase::AdoptObserver(std::unique_ptr<IObserverInterface> observer) {
  // Ownership moves only once the list holds the pointer. On failure the unique_ptr still owns the
  // observer and deletes it on return.
  if (!observers_.Add(observer.get())) return false;
  observer.release();
  return true;
}

void IEditorBase::HideParameterControls(int paramIdx, bool hide) {
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    if (control->ParamIdx() == paramIdx) control->SetHidden(hide);
  }
}

void IEditorBase::DispatchMouseDown(int x, int y, IMouseKeys keys) {
  // A press changes a value from the one the user sees; it must be the
  // parameter's, even when no frame has shown it yet.
  FollowParameters();
  // Must run before ReleaseCapture, which clears the index EndHeldGesture reads.
  EndHeldGesture();
  ReleaseCapture();
  // Capture is already cleared, so this hit-tests instead of returning the old captured control.
  const int i = FindControlAt(x, y);
  if (i < 0) return;
  captureIndex_ = i;
  lastX_ = x;
  lastY_ = y;
  IControl* control = controls_.At(i);
  control->HandleMouseDown(x, y, keys);
  if (control->ParamIdx() >= 0 && plug_) plug_->BeginParamGesture(control->ParamIdx());
}

void IEditorBase::DispatchMouseUp(int x, int y, IMouseKeys keys) {
  // Looked up before releasing, so the release goes to the control that took the press even when
  // the pointer has left it.
  const int i = FindControlAt(x, y);
  ReleaseCapture();
  if (i < 0) return;
  IControl* control = controls_.At(i);
  control->HandleMouseUp(x, y, keys);
  if (control->ParamIdx() >= 0 && plug_) plug_->EndParamGesture(control->ParamIdx());
}

void IEditorBase::DispatchMouseDrag(int x, int y, IMouseKeys keys) {
  if (captureIndex_ < 0) return;
  // Differences in 64 bits: coordinates from a window can be anything.
  const long long dX = static_cast<long long>(x) - lastX_;
  const long long dY = static_cast<long long>(y) - lastY_;
  // A move to the same spot returns before lastX_ and lastY_ change.
  if (dX == 0 && dY == 0) return;
  lastX_ = x;
  lastY_ = y;
  controls_.At(captureIndex_)
      ->HandleMouseDrag(x, y, static_cast<int>(dX), static_cast<int>(dY), keys);
}

bool IEditorBase::DispatchDoubleClick(int x, int y, IMouseKeys keys) {
  FollowParameters();
  EndHeldGesture();
  ReleaseCapture();
  const int i = FindControlAt(x, y);
  if (i < 0) return false;
  IControl* control = controls_.At(i);
  // The second click then acts as a fresh press that holds the capture; the true result tells the
  // window to capture the mouse.
  if (control->DoubleClickAsPress()) {
    captureIndex_ = i;
    lastX_ = x;
    lastY_ = y;
    control->HandleMouseDown(x, y, keys);
    return true;
  }
  control->HandleDoubleClick(x, y, keys);
  return false;
}

void IEditorBase::DispatchWheel(int x, int y, IMouseKeys keys, int notches) {
  FollowParameters();
  const int i = FindControlAt(x, y);
  // While a control is captured the wheel goes to it, wherever the pointer is.
  if (i >= 0) controls_.At(i)->HandleWheel(x, y, keys, notches);
}

bool IEditorBase::DispatchMouseOver(int x, int y, IMouseKeys keys) {
  if (!trackHover_) return false;
  const int i = FindControlAt(x, y);
  // Over no control the hover index stays as it was, but the window is still told to track
  // leaving.
  if (i < 0) return true;
  lastX_ = x;
  lastY_ = y;
  controls_.At(i)->HandleMouseOver(x, y, keys);
  // The new control hears HandleMouseOver before the previous one hears HandleMouseOut.
  if (hoverIndex_ >= 0 && hoverIndex_ != i) {
    if (IControl* previous = controls_.Get(hoverIndex_)) previous->HandleMouseOut();
  }
  hoverIndex_ = i;
  return true;
}

void IEditorBase::DispatchMouseLeave() {
  // Every control hears HandleMouseOut, not only the hovered one.
  for (int i = 0; i < controls_.Count(); ++i) controls_.At(i)->HandleMouseOut();
  hoverIndex_ = -1;
}

void IEditorBase::DispatchKey(int x, int y, int key) {
  FollowParameters();
  const int i = FindControlAt(x, y);
  if (i >= 0) controls_.At(i)->HandleKey(x, y, key);
}

void IEditorBase::MarkAllControlsDirty() {
  // MarkDirty(false) also clamps each value and sets a notification pending without informing the
  // plug-in.
  for (int i = 0; i < controls_.Count(); ++i) controls_.At(i)->MarkDirty(false);
}

bool IEditorBase::CollectDirty(IRectangle* rect) {
  FollowParameters();
  bool any = false;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    // Observers hear from every control each tick, whether or not it is dirty.
    control->NotifyObservers();
    // A dirty control at {10,10,20,20} united with the empty start gives itself; a second at
    // {30,0,40,5} widens the result to {10,0,40,20}.
    if (control->NeedsRedraw()) {
      *rect = rect->Union(control->Rect());
      any = true;
    }
  }
  return any;
}

bool IEditorBase::RedrawRect(const IRectangle& rect) {
  // With no controls nothing is drawn or presented, and success is reported.
  if (controls_.Count() == 0) return true;
  if (strictRedraw_) {
    RedrawStrict(rect);
  } else {
    RedrawDirtyOnly();
  }
  return PresentRect(rect);
}

void IEditorBase::RedrawStrict(const IRectangle& rect) {
  drawRect_ = rect;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    const IRectangle& r = control->Rect();
    // Only visible controls meeting rect are drawn, but every control is marked drawn, so dirty
    // ones outside rect also settle.
    if (!control->IsHidden() && !rect.IsEmpty() && !r.IsEmpty() && rect.Meets(r)) {
      control->Draw(this);
    }
    control->MarkDrawn();
  }
}

void IEditorBase::RedrawDirtyOnly() {
  // RedrawRect has ruled out an empty list. A dirty control 0 causes a full redraw over its
  // rectangle.
  IControl* background = controls_.At(0);
  if (background->NeedsRedraw()) {
    drawRect_ = background->Rect();
    for (int i = 0; i < controls_.Count(); ++i) {
      IControl* control = controls_.At(i);
      // Control 0 is drawn even when hidden; other hidden controls are skipped.
      if (i > 0 && control->IsHidden()) continue;
      control->Draw(this);
      control->MarkDrawn();
    }
    return;
  }
  for (int i = 1; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    if (!control->NeedsRedraw()) continue;
    drawRect_ = control->Rect();
    control->Draw(this);
    // Every other visible control meeting the rectangle, control 0 included, is drawn after this
    // one in list order.
    DrawControlsMeeting(i);
    // Neighbours drawn above are not marked, so a dirty one is still drawn in its own turn later
    // in this loop.
    control->MarkDrawn();
  }
}

void IEditorBase::DrawControlsMeeting(int except) {
  if (drawRect_.IsEmpty()) return;
  for (int i = 0; i < controls_.Count(); ++i) {
    IControl* control = controls_.At(i);
    const IRectangle& r = control->Rect();
    if (i != except && !control->IsHidden() && !r.IsEmpty() && r.Meets(drawRect_)) {
      control->Draw(this);
    }
  }
}

bool IEditorBase::Tick() {
  IRectangle rect;
  // Nothing dirty means no drawing and no present.
  if (!CollectDirty(&rect)) return false;
  RedrawRect(rect);
  return true;
}

bool IEditorBase::DrawBitmapFrame(const IBitmapRef& bitmap, const IRectangle& rect, int frame,
                                  const IBlendSpec& blend) {
  int srcY = 0;
  // Frame 1, or a single-frame strip, is read from the top.
  if (bitmap.frames > 1 && frame > 1) {
    // Past the last frame the strip holds nothing to draw.
    if (frame > bitmap.frames) return true;
    // The frame's top row rounded to nearest: a 300-high strip of 3 frames gives 100.5, so frame 2
    // starts at row 100 and frame 3 at row 200.
    srcY = static_cast<int>(static_cast<double>(bitmap.height) * (frame - 1) / bitmap.frames + 0.5);
  }
  return BlitBitmap(bitmap, rect, 0, srcY, &blend);
}

int IEditorBase::FindControlAt(int x, int y) {
  // A captured control receives every event while the button is held, wherever the pointer goes.
  if (captureIndex_ >= 0) return captureIndex_;
  // Searched from the end, so later controls, drawn on top, take the hit first, and control 0 is
  // tried last.
  for (int i = controls_.Count() - 1; i >= 0; --i) {
    IControl* control = controls_.At(i);
    if (control->IsHidden() || control->IsGreyed()) continue;
    if (control->HitTest(x, y)) return i;
  }
  return -1;
}
