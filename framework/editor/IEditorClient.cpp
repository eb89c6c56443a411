/*
 * Forwards each window call to the editor core it holds by reference. The only adaptations are
 * that CollectDirty passes the rectangle's address and SurfaceRowSpan falls back to the editor
 * width when there is no surface. A value typed into an entry box goes to the control last given
 * to SetEntryControl.
 */
#include "framework/editor/IEditorClient.h"

#include "framework/editor/IControl.h"
#include "framework/editor/IEditorRaster.h"
#include "raster/PXSysBitmap.h"

void IEditorClient::DispatchMouseDown(int x, int y, const IMouseKeys& keys) {
  editor_.DispatchMouseDown(x, y, keys);
}

void IEditorClient::DispatchMouseUp(int x, int y, const IMouseKeys& keys) {
  editor_.DispatchMouseUp(x, y, keys);
}

void IEditorClient::DispatchMouseDrag(int x, int y, const IMouseKeys& keys) {
  editor_.DispatchMouseDrag(x, y, keys);
}

bool IEditorClient::DispatchDoubleClick(int x, int y, const IMouseKeys& keys) {
  return editor_.DispatchDoubleClick(x, y, keys);
}

void IEditorClient::DispatchWheel(int x, int y, const IMouseKeys& keys, int notches) {
  editor_.DispatchWheel(x, y, keys, notches);
}

bool IEditorClient::DispatchMouseOver(int x, int y, const IMouseKeys& keys) {
  return editor_.DispatchMouseOver(x, y, keys);
}

void IEditorClient::DispatchMouseLeave() {
  editor_.DispatchMouseLeave();
}

void IEditorClient::DispatchKey(int x, int y, int key) {
  editor_.DispatchKey(x, y, key);
}

void IEditorClient::MarkAllControlsDirty() {
  editor_.MarkAllControlsDirty();
}

bool IEditorClient::CollectDirty(IRectangle& rect) {
  return editor_.CollectDirty(&rect);
}

bool IEditorClient::RedrawRect(const IRectangle& rect) {
  return editor_.RedrawRect(rect);
}

const uint32_t* IEditorClient::SurfacePixels() {
  return editor_.SurfaceBits();
}

int IEditorClient::SurfaceRowSpan() {
  PXSysBitmap* surface = editor_.Surface();
  // Before CreateDrawSurface there is no surface, so the editor width serves as the row span;
  // SurfacePixels returns null at that point.
  return surface != nullptr ? surface->GetRowSpan() : editor_.Width();
}

void IEditorClient::AcceptEntryValue(double normalized) {
  // The control is cleared before AcceptUserValue runs, so each SetEntryControl delivers at most
  // one value. A control set again from inside that call is not wiped out. With no control set,
  // the value is dropped.
  IControl* control = entryControl_;
  entryControl_ = nullptr;
  if (control != nullptr) control->AcceptUserValue(normalized);
}
