// Presenting the editor's surface on X11, and the time from a press to its
// redrawn pixels on the screen. Runs against the display in DISPLAY (start
// one with scripts/with-xvfb.sh); without one it prints nothing but a notice.
//
// Present: a dirty knob rectangle (40 x 40) and the whole window (363 x 334),
// through a shared-memory image and through a plain one, each until the
// server has drawn it (a round trip after the copy).
// PressToPixels: the Linux module's editor in a host window, a foot switch
// pressed through XTest, then the host's idle calls every 10 ms until the
// switch's pixels on the screen change; reports idle calls and milliseconds.

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "framework/vst/VstAbi.h"
#include "framework/windows/x11/X11Display.h"
#include "framework/windows/x11/X11Presenter.h"
#include "tests/support/HostSteps.h"

namespace {

constexpr int kWidth = 363;
constexpr int kHeight = 334;
constexpr IRectangle kKnob{188, 37, 228, 77};
constexpr IRectangle kWindow{0, 0, kWidth, kHeight};

struct TestWindow {
  Display* display = x11::OpenDisplay();
  Window window = 0;
  XVisualInfo visual{};

  TestWindow() {
    if (display == nullptr) return;
    const int screen = DefaultScreen(display);
    XMatchVisualInfo(display, screen, 24, TrueColor, &visual);
    window =
        XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
  }
  ~TestWindow() {
    if (display == nullptr) return;
    XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
};

void Present(benchmark::State& state, bool sharedMemory, IRectangle rect) {
  TestWindow test;
  if (test.display == nullptr) {
    state.SkipWithError("no X display (run under scripts/with-xvfb.sh)");
    return;
  }
  x11::X11Presenter presenter(test.display, test.window, test.visual.visual, test.visual.depth,
                              kWidth, kHeight, sharedMemory);
  if (presenter.UsesSharedMemory() != sharedMemory) {
    state.SkipWithError("the server offers no shared memory");
    return;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  uint32_t shade = 0;
  for (auto _ : state) {
    pixels[static_cast<size_t>(rect.top) * kWidth + rect.left] = ++shade;
    presenter.Present(pixels.data(), kWidth, rect);
    XSync(test.display, False);
  }
  state.SetItemsProcessed(state.iterations() * rect.Width() * rect.Height());
}

void PressToPixels(benchmark::State& state) {
  TestWindow host;
  void* module = dlopen(CORVALENT_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  if (host.display == nullptr || module == nullptr) {
    state.SkipWithError("no X display or no module");
    return;
  }
  auto entry = reinterpret_cast<vst::VstPluginMainProc>(dlsym(module, "VSTPluginMain"));
  vst::AEffect* effect = entry(&QuietHost);
  const auto dispatch = [&](vst::VstInt32 opcode, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, 0, ptr, 0.0f);
  };
  dispatch(vst::effOpen);
  dispatch(vst::effEditOpen, reinterpret_cast<void*>(host.window));
  // The drive foot switch, whose picture changes while it is held.
  const auto switchPixels = [&] {
    XImage* image = XGetImage(host.display, host.window, 290, 245, 38, 38, AllPlanes, ZPixmap);
    std::vector<unsigned long> values;
    for (int y = 0; y < 38; ++y) {
      for (int x = 0; x < 38; ++x) values.push_back(XGetPixel(image, x, y));
    }
    XDestroyImage(image);
    return values;
  };
  for (int i = 0; i < 10; ++i) {
    dispatch(vst::effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  XWarpPointer(host.display, None, host.window, 0, 0, 0, 0, 308, 263);
  XSync(host.display, False);
  double idles = 0;
  for (auto _ : state) {
    const std::vector<unsigned long> before = switchPixels();
    const auto pressed = std::chrono::steady_clock::now();
    XTestFakeButtonEvent(host.display, 1, True, CurrentTime);
    XSync(host.display, False);
    int calls = 0;
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      dispatch(vst::effEditIdle);
      ++calls;
    } while (switchPixels() == before && calls < 100);
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - pressed).count());
    idles += calls;
    XTestFakeButtonEvent(host.display, 1, False, CurrentTime);
    XSync(host.display, False);
    for (int i = 0; i < 10; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      dispatch(vst::effEditIdle);
    }
  }
  state.counters["idle_calls"] = benchmark::Counter(idles, benchmark::Counter::kAvgIterations);
  dispatch(vst::effEditClose);
  dispatch(vst::effClose);
}

BENCHMARK_CAPTURE(Present, knob_shared_memory, true, kKnob);
BENCHMARK_CAPTURE(Present, knob_plain, false, kKnob);
BENCHMARK_CAPTURE(Present, window_shared_memory, true, kWindow);
BENCHMARK_CAPTURE(Present, window_plain, false, kWindow);
BENCHMARK(PressToPixels)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
