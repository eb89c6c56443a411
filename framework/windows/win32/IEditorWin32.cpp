/*
 * Runs the Windows editor. The raster editor draws into a surface whose GDI device context is used
 * here for text and is handed to Win32EditorWindow for presenting. Opening, closing, value entry
 * and resizing are passed to that window object, which calls back through client_. client_ must be
 * built before window_, which takes a reference to it, so the member order matters.
 */
#include "framework/windows/win32/IEditorWin32.h"

#include <cstring>

#include "framework/editor/IControl.h"
#include "raster/PXSysBitmap.h"

IEditorWin32::IEditorWin32(IProcessorBase* plug, int width, int height, int frameRate)
    : IEditorRaster(plug, width, height, frameRate),
      client_(*this),
      window_(client_, FrameRate()) {}

// The window is closed before the font is released, and the stock font replaces textFont_ in the
// surface's context before the delete.
IEditorWin32::~IEditorWin32() {
  window_.Close();
  if (textFont_) {
    // The surface's device context still has it selected; the surface goes
    // with IEditorRaster, after this.
    if (PXSysBitmap* surface = Surface()) {
      SelectObject(static_cast<HDC>(surface->GetDC()), GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(textFont_);
  }
}

void* IEditorWin32::OpenEditorWindow(void* parent) {
  // If a window is already open, Open ignores Width() and Height() and keeps that window's place
  // and size.
  return window_.Open(static_cast<HWND>(parent), Instance(), Width(), Height());
}

void IEditorWin32::CloseEditorWindow() {
  window_.Close();
}

bool IEditorWin32::PresentRect(const IRectangle& rect) {
  PXSysBitmap* surface = Surface();
  // Returns false without a surface or when the window refuses, for example when no window is
  // open.
  return surface && window_.Present(rect, static_cast<HDC>(surface->GetDC()));
}

void IEditorWin32::OpenValueEntry(IControl* control, IParameter* parameter) {
  // client_ is only told of the control when the window really opened a box. A null control, or a
  // box already open, leaves client_ as it was.
  if (control && window_.OpenValueEntry(control->Rect(), parameter)) {
    client_.SetEntryControl(control);
  }
}

bool IEditorWin32::DrawTextInRect(const ITextStyle& style, const char* text,
                                  const IRectangle& rect) {
  // A null text counts as success, with nothing drawn.
  if (!text) return true;
  PXSysBitmap* surface = Surface();
  if (!surface) return false;
  HDC dc = static_cast<HDC>(surface->GetDC());
  if (!textFont_) {
    // GDI escapement is in tenths of a degree, so an orientation of 90 gives 900. Style 1 selects
    // bold and style 2 italic.
    const int escapement = style.orientation * 10;
    textFont_ =
        CreateFontA(style.size, 0, escapement, escapement, style.style == 1 ? FW_BOLD : FW_DONTCARE,
                    style.style == 2, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, style.fontName);
    if (!textFont_) return false;
    SelectObject(dc, textFont_);
    SetBkMode(dc, TRANSPARENT);
    textColour_ = style.colour;
    SetTextColor(dc, RGB(textColour_.red, textColour_.green, textColour_.blue));
  } else if (std::memcmp(&textColour_, &style.colour, sizeof textColour_) != 0) {
    textColour_ = style.colour;
    SetTextColor(dc, RGB(textColour_.red, textColour_.green, textColour_.blue));
  }
  // Alignment 1 centres and 2 right-aligns; any other value is left. DT_NOCLIP lets text run past
  // the rectangle.
  UINT format = DT_NOCLIP | DT_LEFT;
  if (style.alignment == 1) format = DT_NOCLIP | DT_CENTER;
  if (style.alignment == 2) format = DT_NOCLIP | DT_RIGHT;
  RECT box{rect.left, rect.top, rect.right, rect.bottom};
  // A length of -1 means the text ends at its terminator; DrawTextA returns 0 on failure.
  return DrawTextA(dc, text, -1, &box, format) != 0;
}

void IEditorWin32::ResizeEditor(int width, int height) {
  // The resize deletes the controls, the entry box's own among them.
  window_.CloseValueEntry();
  // The order matters: the entry box closes first, then the raster editor resizes, then the window
  // and the host's frames grow by the difference.
  IEditorRaster::ResizeEditor(width, height);
  window_.Resize(width, height);
}
