#pragma once
// A top-level window of the render host's own, in which a plug-in opens its
// editor: an X11 window on Linux, a Win32 one on Windows. One implementation
// per platform.

#include <memory>
#include <string>

namespace render {

class EditorWindow {
 public:
  virtual ~EditorWindow() = default;
  // What effEditOpen receives: the window's id or handle.
  virtual void* ParentHandle() const = 0;
  // Handles what the window system sent, waiting up to waitMs for it; false
  // once the user has closed the window (or it is gone).
  virtual bool Pump(int waitMs) = 0;
  // X errors (or the platform's kind) that the window system reported to the
  // host while the window lived.
  virtual int ErrorsReported() const = 0;
};

// Null with a reason in error when no window can be made (no display).
std::unique_ptr<EditorWindow> CreateEditorWindow(int width, int height, const std::string& title,
                                                 std::string& error);

}  // namespace render
