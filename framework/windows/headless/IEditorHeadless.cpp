/*
 * Runs an editor with no window. Mouse calls and timer ticks go first to the IEditorFrames object,
 * which keeps a window's order of presses, releases and frames, and then to the IEditorRaster
 * dispatchers. Frames come back through PaintFrame to RedrawRect and end in PresentRect, which
 * only records what it was given. Window services answer empty or false. client_ must be built
 * before frames_, which is handed a reference to it, so the order of the members in the header
 * matters.
 */
#include "framework/windows/headless/IEditorHeadless.h"

namespace {
// Asks out for one byte and writes a terminator into it. A null buffer, or a Resize that yields
// null, leaves out untouched.
void SetEmptyText(GrowBuf* out) {
  if (!out) return;
  if (char* text = static_cast<char*>(out->Resize(1))) text[0] = '\0';
}
}  // namespace

IEditorHeadless::IEditorHeadless(IProcessorBase* plug, int width, int height, int frameRate)
    : IEditorRaster(plug, width, height, frameRate), client_(*this), frames_(client_, *this) {}

// The press is told to frames_ before dispatch, so that BeforeRelease can later put a frame ahead
// of a release whose press no frame has seen.
void IEditorHeadless::PressButton(int x, int y, const IMouseKeys& keys) {
  frames_.Pressed();
  DispatchMouseDown(x, y, keys);
}

void IEditorHeadless::ReleaseButton(int x, int y, const IMouseKeys& keys) {
  frames_.BeforeRelease();
  DispatchMouseUp(x, y, keys);
}

// A double click counts as a press for the frame order, like PressButton.
void IEditorHeadless::DoubleClick(int x, int y, const IMouseKeys& keys) {
  frames_.Pressed();
  DispatchDoubleClick(x, y, keys);
}

void IEditorHeadless::TimerTick() {
  frames_.Frame();
}

void IEditorHeadless::PaintFrame(const IRectangle& rect) {
  RedrawRect(rect);
}

// Nothing reaches a screen; every call counts and returns true.
bool IEditorHeadless::PresentRect(const IRectangle& rect) {
  ++presentCount_;
  lastPresented_ = rect;
  return true;
}

bool IEditorHeadless::DrawTextInRect(const ITextStyle&, const char*, const IRectangle&) {
  return false;
}

// A null control or parameter is ignored and leaves the count unchanged.
void IEditorHeadless::OpenValueEntry(IControl* control, IParameter* parameter) {
  if (!control || !parameter) return;
  valueEntryControl_ = control;
  valueEntryParameter_ = parameter;
  ++valueEntryCount_;
}

void IEditorHeadless::HostDirectory(GrowBuf* out) {
  SetEmptyText(out);
}

void IEditorHeadless::ModuleDirectory(GrowBuf* out) {
  SetEmptyText(out);
}

// The action and directory are ignored; the result is the empty text of a cancelled dialog.
void IEditorHeadless::PromptFileName(GrowBuf* out, int, const char*) {
  SetEmptyText(out);
}

bool IEditorHeadless::PromptColour(IPixelColor*, const char*) {
  return false;
}

bool IEditorHeadless::OpenWebLink(const char*, const char*, const char*, const char*) {
  return false;
}

void* IEditorHeadless::OpenEditorWindow(void*) {
  return nullptr;
}

void IEditorHeadless::CloseEditorWindow() {}

void* IEditorHeadless::WindowHandle() {
  return nullptr;
}
