#include "framework/windows/x11/X11Display.h"

#include <chrono>
#include <thread>

namespace x11 {
namespace {

constexpr int kAttempts = 5;
// The server needs a moment before it takes the next connection.
constexpr std::chrono::milliseconds kBackoff{2};

}  // namespace

Display* OpenDisplay() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kBackoff * attempt);
    if (Display* display = XOpenDisplay(nullptr)) return display;
  }
  return nullptr;
}

}  // namespace x11
