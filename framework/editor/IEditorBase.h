#pragma once

#include <memory>
#include <vector>

#include "framework/core/GrowBuf.h"
#include "framework/editor/EditorTypes.h"

class IControl;
class IObserverInterface;
class IParameter;
class IProcessorBase;

// The platform-neutral half of a plug-in's editor: it owns the controls,
// carries values between them and the plug-in, decides on each tick what to
// redraw and routes mouse and key events to the right control. The drawing back
// end (IEditorRaster) and a window half implement the pure operations.
//
// Controls are addressed by their position in the list. The editor exists
// before any window; a window drives it through the entry points below, all on
// the window's thread. Neither the editor nor its controls take a lock.
class IEditorBase {
 public:
  static constexpr int kDefaultFrameRate = 24;

  // plug is not owned and may be null (an editor driven by tests alone).
  // A frame rate of 0 or less becomes kDefaultFrameRate.
  IEditorBase(IProcessorBase* plug, int width, int height, int frameRate);
  IEditorBase(const IEditorBase&) = delete;
  IEditorBase& operator=(const IEditorBase&) = delete;

  // ---- Virtual operations, in their declared order ----

  // The off-screen surface of width x height; called once, when the plug-in
  // attaches the editor.
  virtual void CreateDrawSurface() = 0;
  // Copies that rectangle of the surface to the window. The window half's seam.
  virtual bool PresentRect(const IRectangle& rect) = 0;
  // Draws the part of bitmap starting at (srcX, srcY) into destRect, clipped to
  // the rectangle being redrawn.
  virtual bool BlitBitmap(const IBitmapRef& bitmap, const IRectangle& destRect, int srcX, int srcY,
                          const IBlendSpec* blend) = 0;
  // Rotated by angleRadians about (centreX, centreY); not clipped.
  virtual bool BlitRotated(const IBitmapRef& bitmap, int centreX, int centreY, double angleRadians,
                           int centreOffsetY, const IBlendSpec* blend) = 0;
  // base shown through mask rotated by angleDegrees, with top rotated over it,
  // at (x, y).
  virtual bool BlitRotatedMasked(const IBitmapRef& base, const IBitmapRef& mask,
                                 const IBitmapRef& top, int x, int y, double angleDegrees,
                                 const IBlendSpec* blend) = 0;
  virtual bool BlendPoint(const IPixelColor& colour, float x, float y, const IBlendSpec* blend) = 0;
  virtual bool WritePixel(const IPixelColor& colour, int x, int y) = 0;
  virtual bool DrawLineSegment(const IPixelColor& colour, float x1, float y1, float x2, float y2,
                               const IBlendSpec* blend, bool antialias) = 0;
  // Angles in radians.
  virtual bool DrawArcSegment(const IPixelColor& colour, float centreX, float centreY, float radius,
                              float angle1, float angle2, const IBlendSpec* blend,
                              bool antialias) = 0;
  virtual bool DrawCircleOutline(const IPixelColor& colour, float centreX, float centreY,
                                 float radius, const IBlendSpec* blend, bool antialias) = 0;
  virtual bool FillRectangle(const IPixelColor& colour, const IRectangle& rect,
                             const IBlendSpec* blend) = 0;
  virtual bool DrawTextInRect(const ITextStyle& style, const char* text,
                              const IRectangle& rect) = 0;
  // All components 0 outside the surface.
  virtual IPixelColor ReadPixel(int x, int y) = 0;
  // The surface's pixels, null before there is a surface.
  virtual uint32_t* SurfaceBits() = 0;
  // New size; every control is deleted and the plug-in told, which is expected
  // to add controls anew.
  virtual void ResizeEditor(int width, int height);
  virtual bool IsWindowOpen();
  // Opens a box over the control for typing or choosing the parameter's value.
  virtual void OpenValueEntry(IControl* control, IParameter* parameter) = 0;
  // Out texts are NUL-terminated strings in the buffer; empty when unknown.
  virtual void HostDirectory(GrowBuf* out) = 0;
  virtual void ModuleDirectory(GrowBuf* out) = 0;
  // action 1 saves, anything else opens.
  virtual void PromptFileName(GrowBuf* out, int action, const char* directory) = 0;
  virtual bool PromptColour(IPixelColor* colour, const char* prompt) = 0;
  virtual bool OpenWebLink(const char* link, const char* caption, const char* confirmText,
                           const char* errorText) = 0;
  // The window inside the host's parent window, or null.
  virtual void* OpenEditorWindow(void* parent) = 0;
  virtual void CloseEditorWindow() = 0;
  virtual void* WindowHandle() = 0;
  // The host's idle call, on its user-interface thread without the plug-in
  // lock. A window whose system gives it no timer of its own ticks here.
  virtual void IdleEditorWindow() {}
  // A file descriptor that turns readable when the open window has input for
  // IdleEditorWindow, for hosts that lend their event loop; -1 for none.
  virtual int EventFd() { return -1; }
  // Deletes the controls, the last first, then the observers it was given.
  virtual ~IEditorBase();
  // Decodes a module image once per process; a ref with a null bitmap when
  // the image is missing or broken.
  virtual IBitmapRef LoadBitmapResource(int resourceId, const char* name, int frames) = 0;
  // New bitmaps held by the process-wide cache.
  virtual IBitmapRef ScaledCopy(const IBitmapRef& bitmap, int width, int height) = 0;
  virtual IBitmapRef CroppedCopy(const IBitmapRef& bitmap, const IRectangle& rect) = 0;
  // Inserts the image as control 0, drawn first and hit last; call it before
  // any control index is kept. When the list cannot grow there is none.
  virtual void AddBackground(int resourceId, const char* name);
  // Unblended colour into the column or row, end points included.
  virtual bool DrawVerticalSpan(const IPixelColor& colour, int x, int y1, int y2);
  virtual bool DrawHorizontalSpan(const IPixelColor& colour, int y, int x1, int x2);
  virtual void RetainInCache(PXBitmap* bitmap) = 0;
  virtual void ReleaseFromCache(PXBitmap* bitmap) = 0;

  // The value entry points stay virtual so that test doubles can record them.

  // Hands the value to every control bound to paramIdx, in list order. A value
  // that is not normalised is converted by the parameter first. Informs
  // neither host nor plug-in and takes no lock; callers hold the plug-in lock.
  virtual void PushParameterToControls(int paramIdx, double value, bool isNormalised);
  // Hands the value to one control; an index outside the list is ignored.
  virtual void PushValueToControl(int controlIdx, double value);
  // Brings the controls up to the plug-in's parameters: each value stored
  // since the last call (by whoever stored it), or, the first time,
  // every parameter's default and then its value (the controls keep the
  // first as their default). CollectDirty and the entry points that change
  // values call it, so a window follows on every tick and before every
  // press; a binding calls it once before the first picture.
  void FollowParameters();

  // ---- Building ----

  // Takes ownership; returns the control's index, or -1 when the list could
  // not grow (the control is then deleted).
  int AddControl(IControl* control);
  // Takes ownership of an observer that must live as long as the controls
  // (a foot switch); it is deleted after them. False when the list could not
  // grow, and the observer is then deleted at once.
  bool AdoptObserver(std::unique_ptr<IObserverInterface> observer);
  void HideParameterControls(int paramIdx, bool hide);

  // ---- Entry points for the window, editor coordinates ----

  void DispatchMouseDown(int x, int y, IMouseKeys keys);
  void DispatchMouseUp(int x, int y, IMouseKeys keys);
  // Delivered to the control holding the mouse; a move to the same spot is not.
  void DispatchMouseDrag(int x, int y, IMouseKeys keys);
  // True when the window must capture the mouse (a press on a control that
  // takes double clicks as presses).
  bool DispatchDoubleClick(int x, int y, IMouseKeys keys);
  // notches: the wheel delta / 120, truncated.
  void DispatchWheel(int x, int y, IMouseKeys keys, int notches);
  // True when hover tracking is on and the window should ask to hear when the
  // pointer leaves.
  bool DispatchMouseOver(int x, int y, IMouseKeys keys);
  void DispatchMouseLeave();
  void DispatchKey(int x, int y, int key);
  // After the window was created: the next tick redraws everything.
  void MarkAllControlsDirty();
  // Once per tick: follows the parameters, tells observers, unites the rectangles of the controls
  // that need redrawing into *rect (an in/out union). True when any did.
  bool CollectDirty(IRectangle* rect);
  // Redraws the controls meeting rect into the surface, then PresentRect(rect).
  bool RedrawRect(const IRectangle& rect);
  // A whole tick for a window that paints at once: CollectDirty, then
  // RedrawRect of what was collected. True when something was redrawn.
  bool Tick();

  // ---- Drawing helpers for the controls ----

  // Frame `frame` (1-based) of the strip into rect.
  bool DrawBitmapFrame(const IBitmapRef& bitmap, const IRectangle& rect, int frame,
                       const IBlendSpec& blend);
  // The index of the control under the point (the captured one while a
  // button is held), or -1. Later controls win; hidden and greyed ones are
  // passed over.
  int FindControlAt(int x, int y);

  // ---- State ----

  IProcessorBase* Plug() const { return plug_; }
  int NControls() const { return controls_.Count(); }
  // Null for an index outside the list.
  IControl* Control(int index) const { return controls_.Get(index); }
  const IRectangle& DrawRect() const { return drawRect_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int FrameRate() const { return frameRate_; }
  int CaptureIndex() const { return captureIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  bool TrackHover() const { return trackHover_; }
  void SetTrackHover(bool on) { trackHover_ = on; }
  bool StrictRedraw() const { return strictRedraw_; }
  void SetStrictRedraw(bool on) { strictRedraw_ = on; }

 private:
  void ReleaseCapture();
  // A press while another button holds a control takes the capture over; the
  // held control's release will not come, so its gesture ends here.
  void EndHeldGesture();
  void DeleteControls();
  void RedrawStrict(const IRectangle& rect);
  void RedrawDirtyOnly();
  void DrawControlsMeeting(int except);

  OwningPtrArray<IControl> controls_;
  IProcessorBase* plug_;
  IRectangle drawRect_;
  int width_;
  int height_;
  int frameRate_;
  int captureIndex_ = -1;
  int hoverIndex_ = -1;
  int lastX_ = 0;
  int lastY_ = 0;
  bool trackHover_ = false;
  bool strictRedraw_ = true;
  OwningPtrArray<IObserverInterface> observers_;
  // Per parameter, its count of stored values when the controls were last
  // given its value.
  std::vector<uint32_t> shownChanges_;
};
