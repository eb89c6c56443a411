#pragma once

#include <cstdint>

#include "framework/editor/EditorTypes.h"

// What an editor window needs of its editor: the editor core's entry points,
// the drawing surface, and where an entered value goes. Every window system's
// window sees its editor through this alone. Called only from the window's
// tick or message handling, never two at once.
class IWindowClient {
 public:
  virtual ~IWindowClient() = default;
  virtual void DispatchMouseDown(int x, int y, const IMouseKeys& keys) = 0;
  virtual void DispatchMouseUp(int x, int y, const IMouseKeys& keys) = 0;
  virtual void DispatchMouseDrag(int x, int y, const IMouseKeys& keys) = 0;
  virtual bool DispatchDoubleClick(int x, int y, const IMouseKeys& keys) = 0;
  virtual void DispatchWheel(int x, int y, const IMouseKeys& keys, int notches) = 0;
  virtual bool DispatchMouseOver(int x, int y, const IMouseKeys& keys) = 0;
  virtual void DispatchMouseLeave() = 0;
  virtual void DispatchKey(int x, int y, int key) = 0;
  virtual void MarkAllControlsDirty() = 0;
  virtual bool CollectDirty(IRectangle& rect) = 0;
  // Redraws rect into the surface and ends in the window's Present (rect).
  virtual bool RedrawRect(const IRectangle& rect) = 0;
  // width x height pixels, blue, green, red, alpha in memory, rows
  // SurfaceRowSpan pixels apart.
  virtual const uint32_t* SurfacePixels() = 0;
  virtual int SurfaceRowSpan() = 0;
  // The normalised value the entry box commits, for the control that asked.
  virtual void AcceptEntryValue(double normalized) = 0;
};
