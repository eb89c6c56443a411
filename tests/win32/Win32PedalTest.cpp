// The pedal's editor opened by a host through the binding, in real windows,
// with the audio and automation running on another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/vst/VSTPluginMain.h"
#include "framework/vst/VstAbi.h"
#include "tests/support/FakeHost.h"
#include "tests/win32/Win32TestHost.h"

namespace {

using win32test::EditorClassRegistered;
using win32test::HostWindow;
using win32test::PumpFor;

// Samples per block, also handed to host.Start as the block size.
constexpr int kBlock = 256;

// Renders blocks and moves the pedal through the host's parameter call until
// stopped, as a host's audio thread with automation does.
class AudioThread {
 public:
  // The thread starts in the initialiser list; stop_ and blocks_ are declared before thread_, so
  // both exist before the thread can read them.
  explicit AudioThread(vst::AEffect* effect)
      : thread_([this, effect] {
          std::vector<float> in(kBlock, 0.1f);
          std::vector<float> out(kBlock);
          // Both channels share one input and one output buffer.
          float* ins[2] = {in.data(), in.data()};
          float* outs[2] = {out.data(), out.data()};
          int n = 0;
          while (!stop_) {
            // Parameter 4 steps through 0.00 to 0.99 by 0.01, wrapping every 100 blocks: block 150
            // sets 0.5.
            effect->setParameter(effect, 4, static_cast<float>(n % 100) / 100.0f);
            effect->processReplacing(effect, ins, outs, kBlock);
            ++n;
            // Published after each block for Blocks() to read from the test thread.
            blocks_ = n;
          }
        }) {}
  // Each test declares the AudioThread after its FakeHost, so the thread is stopped and joined
  // before the host goes.
  ~AudioThread() {
    stop_ = true;
    thread_.join();
  }
  int Blocks() const { return blocks_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int> blocks_{0};
  std::thread thread_;
};

// The editor code is linked into the test program, so its window class is registered under the
// program's own module.
HINSTANCE ThisModule() {
  return GetModuleHandleA(nullptr);
}

// The editor size is reported through effEditGetRect, which returns 1 and hands back a pointer to
// the rectangle.
TEST(Win32PedalEditor, ReportedToTheHost) {
  FakeHost host(VSTPluginMain);
  host.Start();
  EXPECT_NE(host.effect->flags & vst::effFlagsHasEditor, 0);
  const vst::ERect* rect = nullptr;
  ASSERT_EQ(host.Dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, 363);
  EXPECT_EQ(rect->bottom - rect->top, 334);
  // No parent window: no editor, and nothing held.
  EXPECT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, nullptr), 0);
  EXPECT_FALSE(EditorClassRegistered(ThisModule()));
}

// Every cycle must destroy its window, and after the last one the class must be unregistered, all
// while the audio thread keeps calling in.
TEST(Win32PedalEditor, TwoHundredOpenCloseCyclesWhileTheAudioRuns) {
  FakeHost host(VSTPluginMain);
  host.Start(48000.0, kBlock);
  HostWindow parent(363, 334);
  AudioThread audio(host.effect);
  for (int cycle = 0; cycle < 200; ++cycle) {
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, parent.Handle()), 1) << cycle;
    // The editor window is the parent's first child.
    HWND editor = GetWindow(parent.Handle(), GW_CHILD);
    ASSERT_NE(editor, nullptr);
    // Every tenth cycle stays open for some ticks and gets a wheel turn.
    if (cycle % 10 == 0) {
      POINT knob{60, 60};
      // WM_MOUSEWHEEL carries screen coordinates, so the client point (60, 60) is converted first.
      ClientToScreen(editor, &knob);
      SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(knob.x, knob.y));
      PumpFor(100);
    } else {
      // Even with 0 ms, whatever is already queued is dispatched once.
      PumpFor(0);
    }
    host.Dispatch(vst::effEditIdle);
    host.Dispatch(vst::effEditClose);
    EXPECT_FALSE(IsWindow(editor));
  }
  // Shows the audio thread really rendered alongside the cycles.
  EXPECT_GT(audio.Blocks(), 0);
  EXPECT_FALSE(EditorClassRegistered(ThisModule()));
}

// The second instance is driven through its own dispatcher; the class stays registered until both
// editors are closed.
TEST(Win32PedalEditor, TwoInstancesOpenAtOnce) {
  FakeHost host(VSTPluginMain);
  vst::AEffect* second = host.CreateAnother();
  HostWindow parentA(363, 334);
  HostWindow parentB(363, 334);
  ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, parentA.Handle()), 1);
  ASSERT_EQ(second->dispatcher(second, vst::effEditOpen, 0, 0, parentB.Handle(), 0.0f), 1);
  PumpFor(150);
  EXPECT_TRUE(EditorClassRegistered(ThisModule()));
  host.Dispatch(vst::effEditClose);
  EXPECT_TRUE(EditorClassRegistered(ThisModule()));
  EXPECT_NE(GetWindow(parentB.Handle(), GW_CHILD), nullptr);
  second->dispatcher(second, vst::effEditClose, 0, 0, nullptr, 0.0f);
  EXPECT_FALSE(EditorClassRegistered(ThisModule()));
}

// The parent dies while the editor is open and the audio runs; the later idle and close must still
// release the class, and a fresh open must succeed.
TEST(Win32PedalEditor, HostWindowDestroyedBeforeEditClose) {
  FakeHost host(VSTPluginMain);
  host.Start(48000.0, kBlock);
  AudioThread audio(host.effect);
  {
    HostWindow parent(363, 334);
    ASSERT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, parent.Handle()), 1);
    PumpFor(100);
  }
  PumpFor(100);
  host.Dispatch(vst::effEditIdle);
  host.Dispatch(vst::effEditClose);
  EXPECT_FALSE(EditorClassRegistered(ThisModule()));
  HostWindow again(363, 334);
  EXPECT_EQ(host.Dispatch(vst::effEditOpen, 0, 0, again.Handle()), 1);
  host.Dispatch(vst::effEditClose);
}

}  // namespace
