#include <chrono>
#include <thread>

#include "tests/realtime/EditorHost.h"
#include "tests/x11/X11TestHost.h"

namespace rt {

struct EditorHost::Platform {
  x11test::X11TestHost host{383, 354};
  unsigned long editor = 0;
};

EditorHost::EditorHost(vst::AEffect* effect) : effect_(effect), window_(new Platform) {}

EditorHost::~EditorHost() = default;

bool EditorHost::Ok() const {
  return window_->host.Ok();
}

bool EditorHost::Open() {
  void* parent = reinterpret_cast<void*>(window_->host.Parent());
  if (effect_->dispatcher(effect_, vst::effEditOpen, 0, 0, parent, 0.0f) != 1) return false;
  // The editor's window is the newest child of the host's.
  Window root = 0;
  Window up = 0;
  Window* children = nullptr;
  unsigned count = 0;
  XQueryTree(window_->host.GetDisplay(), window_->host.Parent(), &root, &up, &children, &count);
  window_->editor = count > 0 ? children[count - 1] : 0;
  if (children != nullptr) XFree(children);
  return window_->editor != 0;
}

void EditorHost::Close() {
  effect_->dispatcher(effect_, vst::effEditClose, 0, 0, nullptr, 0.0f);
  window_->editor = 0;
}

void EditorHost::Idle(int ms) {
  // The editor reads its events on a thread of its own; the host idles it as
  // hosts do, only more often.
  constexpr int kIdlePeriodMs = 10;
  for (int waited = 0; waited < ms; waited += kIdlePeriodMs) {
    effect_->dispatcher(effect_, vst::effEditIdle, 0, 0, nullptr, 0.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(kIdlePeriodMs));
  }
}

void EditorHost::Press(int x, int y) {
  window_->host.MoveTo(window_->editor, x, y);
  window_->host.Button(1, true);
}

void EditorHost::MoveTo(int x, int y) {
  window_->host.MoveTo(window_->editor, x, y);
}

void EditorHost::Release(int x, int y) {
  window_->host.MoveTo(window_->editor, x, y);
  window_->host.Button(1, false);
}

}  // namespace rt
