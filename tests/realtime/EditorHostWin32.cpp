/*
 * Windows side of EditorHost: the editor opens as a child of a 363 by 334 test window and is found
 * afterwards as that window's first child, and mouse input reaches it as messages posted to that
 * child. Posted messages are only handled when Idle pumps this thread's queue, so input and Idle
 * belong on the thread that made the window.
 */
#include "tests/realtime/EditorHost.h"
#include "tests/win32/Win32TestHost.h"

namespace rt {

struct EditorHost::Platform {
  win32test::HostWindow host{363, 334};
  HWND editor = nullptr;

  void Post(UINT message, WPARAM keys, int x, int y) {
    PostMessageA(editor, message, keys, MAKELPARAM(x, y));
  }
};

EditorHost::EditorHost(vst::AEffect* effect) : effect_(effect), window_(new Platform) {}

EditorHost::~EditorHost() = default;

bool EditorHost::Ok() const {
  return window_->host.Handle() != nullptr;
}

bool EditorHost::Open() {
  void* parent = window_->host.Handle();
  if (effect_->dispatcher(effect_, vst::effEditOpen, 0, 0, parent, 0.0f) != 1) return false;
  window_->editor = GetWindow(window_->host.Handle(), GW_CHILD);
  return window_->editor != nullptr;
}

void EditorHost::Close() {
  effect_->dispatcher(effect_, vst::effEditClose, 0, 0, nullptr, 0.0f);
  window_->editor = nullptr;
}

void EditorHost::Idle(int ms) {
  // The editor's timer runs on this thread's messages; the host idles it as
  // hosts do, only more often.
  constexpr int kIdlePeriodMs = 10;
  // Rounds of 10 ms: Idle(30) runs three, Idle(25) also three, and Idle(0) none.
  for (int waited = 0; waited < ms; waited += kIdlePeriodMs) {
    effect_->dispatcher(effect_, vst::effEditIdle, 0, 0, nullptr, 0.0f);
    win32test::PumpFor(kIdlePeriodMs);
  }
}

void EditorHost::Press(int x, int y) {
  window_->Post(WM_MOUSEMOVE, 0, x, y);
  window_->Post(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
}

void EditorHost::MoveTo(int x, int y) {
  window_->Post(WM_MOUSEMOVE, MK_LBUTTON, x, y);
}

void EditorHost::Release(int x, int y) {
  window_->Post(WM_LBUTTONUP, 0, x, y);
}

}  // namespace rt
