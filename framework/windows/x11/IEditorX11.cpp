/*
 * Connects the raster editor to an X11 child window. The constructor builds an editor client over
 * this editor and hands it, along with the processor's mutex when there is one, to the window.
 * Opening, closing, idling, presenting and value entry are all forwarded to that window. Text is
 * drawn into the raster surface's pixels with a font opened once, from the first style seen. The
 * directory queries take the running executable's or the loaded module's path and keep it up to
 * the last slash, and the dialog and link calls answer as if cancelled or refused.
 */
#include "framework/windows/x11/IEditorX11.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "framework/core/IProcessorBase.h"
#include "framework/editor/IControl.h"
#include "raster/PXSysBitmap.h"

namespace {

// The text up to and including the last '/', or nothing.
void SetDirectoryOf(GrowBuf* out, const std::string& path) {
  // A null buffer is left alone. "/usr/lib/x.so" gives "/usr/lib/", while a path with no slash or
  // one that ends in a slash, such as "/opt/", gives the empty string. The buffer is sized to hold
  // the terminator, and a failed Resize leaves it untouched.
  if (out == nullptr) return;
  const size_t slash = path.rfind('/');
  const std::string directory =
      slash == std::string::npos || slash + 1 == path.size() ? "" : path.substr(0, slash + 1);
  if (char* text = static_cast<char*>(out->Resize(static_cast<int>(directory.size()) + 1))) {
    std::memcpy(text, directory.c_str(), directory.size() + 1);
  }
}

// Its address lies inside this module, so dladdr on it names the file this code was loaded from.
int gModuleAnchor = 0;

}  // namespace

// client_ is declared before window_, so it is built first, as window_ holds a reference to it. A
// null plug gives the window no mutex, so ticks never wait for the processor.
IEditorX11::IEditorX11(IProcessorBase* plug, int width, int height, int frameRate)
    : IEditorRaster(plug, width, height, frameRate),
      client_(*this),
      window_(client_, plug != nullptr ? &plug->Mutex() : nullptr, width, height, FrameRate()) {}

// The window is closed here, while client_ and the raster base it calls into still exist.
IEditorX11::~IEditorX11() {
  window_.Close();
}

bool IEditorX11::PresentRect(const IRectangle& rect) {
  window_.Present(rect);
  return true;
}

bool IEditorX11::DrawTextInRect(const ITextStyle& style, const char* text, const IRectangle& rect) {
  if (text == nullptr) return true;
  // The flag is set before Open, so a font that fails to open is never tried again, and every
  // later call returns false.
  if (!textFontTried_) {
    textFontTried_ = true;
    textFont_.Open(style.fontName, style.size, style.style);
  }
  PXSysBitmap* surface = Surface();
  if (!textFont_.IsOpen() || surface == nullptr) return false;
  const x11::PixelTarget target{surface->GetPixels(), surface->GetWidth(), surface->GetHeight(),
                                surface->GetRowSpan()};
  const IRectangle whole{0, 0, surface->GetWidth(), surface->GetHeight()};
  // Only the low 24 bits of the colour word are passed on; the top byte is dropped.
  const uint32_t rgb = static_cast<uint32_t>(style.colour.Word()) & 0xFFFFFF;
  // Drawing is clipped to the whole surface, not to rect.
  textFont_.Draw(target, whole, text, rect, style.alignment, false, rgb);
  return true;
}

void IEditorX11::OpenValueEntry(IControl* control, IParameter* parameter) {
  if (control == nullptr) return;
  // The control is recorded only when the window accepted the request, which it refuses while a
  // box is already open.
  if (window_.OpenValueEntry(control->Rect(), parameter)) client_.SetEntryControl(control);
}

void IEditorX11::HostDirectory(GrowBuf* out) {
  char path[4096];
  // readlink does not terminate the text, so its length is used instead. A failure, which gives
  // -1, becomes an empty path and so an empty directory.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  SetDirectoryOf(out, length > 0 ? std::string(path, static_cast<size_t>(length)) : "");
}

void IEditorX11::ModuleDirectory(GrowBuf* out) {
  // The loader reports the name the module was loaded by, which may be relative.
  Dl_info info{};
  // realpath allocates its result with malloc, hence the free below; free does nothing when the
  // path is null.
  char* path = dladdr(&gModuleAnchor, &info) != 0 && info.dli_fname != nullptr
                   ? realpath(info.dli_fname, nullptr)
                   : nullptr;
  SetDirectoryOf(out, path != nullptr ? path : "");
  std::free(path);
}

void IEditorX11::PromptFileName(GrowBuf* out, int, const char*) {
  // An empty name is what a cancelled file dialog answers.
  SetDirectoryOf(out, "");
}

bool IEditorX11::PromptColour(IPixelColor*, const char*) {
  return false;
}

bool IEditorX11::OpenWebLink(const char*, const char*, const char*, const char*) {
  return false;
}

void* IEditorX11::OpenEditorWindow(void* parent) {
  // The host passes its X window id through a pointer; on success the child window's id is
  // returned in the same form.
  if (!window_.Open(reinterpret_cast<uintptr_t>(parent))) return nullptr;
  return WindowHandle();
}

void IEditorX11::CloseEditorWindow() {
  window_.Close();
}

void* IEditorX11::WindowHandle() {
  // The X id is widened into a pointer, so a closed window, whose id is 0, gives null.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(window_.Handle()));
}

void IEditorX11::IdleEditorWindow() {
  window_.Idle();
}
