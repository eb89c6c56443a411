#pragma once
// The host's side of the module's editor, on the thread that runs it: a window
// to open the editor in, the idle calls and window events that keep it going,
// and real input at the editor's own coordinates (XTest on X11, messages to
// the editor's window on Windows).

#include <memory>

#include "framework/vst/VstAbi.h"

namespace rt {

class EditorHost {
 public:
  explicit EditorHost(vst::AEffect* effect);
  ~EditorHost();
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;

  // False when there is no window system to open the editor on.
  bool Ok() const;
  bool Open();
  void Close();
  // Lets the editor run for about ms: idle calls and the window's events.
  void Idle(int ms);
  void Press(int x, int y);
  void MoveTo(int x, int y);
  void Release(int x, int y);

 private:
  vst::AEffect* effect_;
  struct Platform;
  std::unique_ptr<Platform> window_;
};

}  // namespace rt
