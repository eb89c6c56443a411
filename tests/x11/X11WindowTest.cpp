// The X11 window driven through a real X server with real input (XTest),
// against a stand-in editor whose surface is a known pattern.

// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "framework/core/IParameter.h"
#include "framework/editor/EntryValue.h"
#include "framework/os/PlugMutex.h"
#include "framework/windows/x11/X11EditorWindow.h"
#include "tests/x11/X11TestHost.h"

namespace {

using x11test::PumpUntil;
using x11test::X11TestHost;

constexpr int kWidth = 363;
constexpr int kHeight = 334;
// Right presses inside this 40 by 40 rectangle open the value entry. Its centre (120, 120) is
// where the list test aims.
constexpr IRectangle kEntryControl{100, 100, 140, 140};

// Counters that FakeEditor updates under its mutex; Record returns a copy, so a test reads one
// consistent snapshot.
struct Recorded {
  int downs = 0;
  int ups = 0;
  int drags = 0;
  int doubleClicks = 0;
  int wheel = 0;
  int keys = 0;
  int lastKey = -1;
  int x = -1;
  int y = -1;
  IMouseKeys lastKeys;
  IMouseKeys downKeys;
  int redraws = 0;
  // Frames collected, in all and when the last press and release arrived.
  int collects = 0;
  int collectsAtDown = -1;
  int collectsAtUp = -1;
  // accepted counts commits; acceptedValue holds the last normalized value committed.
  int accepted = 0;
  double acceptedValue = -1.0;
};

// Answers like an editor core: every redraw paints a pattern that depends on
// the position and on a generation the test bumps, and presents it.
class FakeEditor : public IWindowClient {
 public:
  explicit FakeEditor(PlugMutex* plugMutex = nullptr)
      : surface_(static_cast<size_t>(kWidth) * kHeight),
        window(*this, plugMutex, kWidth, kHeight, 0) {
    // Gain runs from -10 to 10 dB in steps of 0.1, starting at 0. The entry tests turn typed
    // numbers into normalized values through it.
    parameter.InitContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
  }

  // Called with the plug-in lock held where there is one, as automation is.
  void Invalidate(const IRectangle& rect) {
    // mutex_ guards dirty_ and generation_ against the window reading them in CollectDirty and
    // RedrawRect on another thread.
    std::lock_guard<std::mutex> lock(mutex_);
    // A new rectangle replaces any that has not yet been collected.
    dirty_ = rect;
    // Bumping the generation changes the blue byte of the pattern, so repainting the same area
    // still changes the pixels.
    ++generation_;
  }
  Recorded Record() {
    std::lock_guard<std::mutex> lock(mutex_);
    return record_;
  }
  std::vector<uint32_t> Surface() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<uint32_t> rgb(surface_.size());
    // Alpha is masked off so the copy compares with Screenshot's 0x00RRGGBB words.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = surface_[i] & 0xFFFFFF;
    return rgb;
  }

  void DispatchMouseDown(int x, int y, const IMouseKeys& keys) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.downs;
    record_.downKeys = keys;
    // The number of frames collected before this press; the frame test compares it with
    // collectsAtUp.
    record_.collectsAtDown = record_.collects;
    Note(x, y, keys);
    // The entry opens for entryParameter when a test sets one, otherwise for Gain. OpenValueEntry
    // is called while mutex_ is held.
    if (keys.right && x >= kEntryControl.left && x < kEntryControl.right &&
        y >= kEntryControl.top && y < kEntryControl.bottom) {
      window.OpenValueEntry(kEntryControl, entryParameter != nullptr ? entryParameter : &parameter);
    }
  }
  void DispatchMouseUp(int x, int y, const IMouseKeys& keys) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.ups;
    record_.collectsAtUp = record_.collects;
    Note(x, y, keys);
  }
  void DispatchMouseDrag(int x, int y, const IMouseKeys& keys) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.drags;
    Note(x, y, keys);
  }
  bool DispatchDoubleClick(int x, int y, const IMouseKeys& keys) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.doubleClicks;
    Note(x, y, keys);
    return false;
  }
  void DispatchWheel(int x, int y, const IMouseKeys& keys, int notches) override {
    std::lock_guard<std::mutex> lock(mutex_);
    record_.wheel += notches;
    Note(x, y, keys);
  }
  bool DispatchMouseOver(int, int, const IMouseKeys&) override { return false; }
  void DispatchMouseLeave() override {}
  void DispatchKey(int, int, int key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.keys;
    record_.lastKey = key;
  }
  // Repainting everything goes through the same dirty rectangle that Invalidate sets.
  void MarkAllControlsDirty() override { Invalidate({0, 0, kWidth, kHeight}); }
  // Each call counts one frame. It hands over the pending rectangle and clears it, answering false
  // when nothing is dirty.
  bool CollectDirty(IRectangle& rect) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.collects;
    rect = dirty_;
    dirty_ = {};
    return !rect.IsEmpty();
  }
  bool RedrawRect(const IRectangle& rect) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
          surface_[static_cast<size_t>(y) * kWidth + x] =
              0xFF000000u | (x & 0xFF) << 16 | (y & 0xFF) << 8 | (generation_ * 37 & 0xFF);
        }
      }
      ++record_.redraws;
    }
    // Present runs after mutex_ is released, so the window's present path never runs under the
    // editor's mutex.
    window.Present(rect);
    return true;
  }
  const uint32_t* SurfacePixels() override { return surface_.data(); }
  // Rows are kWidth pixels apart in surface_, which the window reads through SurfacePixels when
  // presenting.
  int SurfaceRowSpan() override { return kWidth; }
  void AcceptEntryValue(double normalized) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++record_.accepted;
    record_.acceptedValue = normalized;
  }

  IParameter parameter;
  // Not owned, and left null unless a test points it at a parameter of its own.
  IParameter* entryParameter = nullptr;

 private:
  void Note(int x, int y, const IMouseKeys& keys) {
    record_.x = x;
    record_.y = y;
    record_.lastKeys = keys;
  }

  std::mutex mutex_;
  std::vector<uint32_t> surface_;
  IRectangle dirty_;
  int generation_ = 0;
  Recorded record_;

 public:
  x11::X11EditorWindow window;
};

class X11WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok()) GTEST_SKIP() << "no X display";
  }
  bool Pump(FakeEditor& editor, const std::function<bool()>& done) {
    // Each poll calls the window's Idle first, in the place of the host's idle call.
    return PumpUntil([&] { editor.window.Idle(); }, done);
  }
  bool ShowsSurface(FakeEditor& editor) {
    return host.Screenshot(editor.window.Handle(), kWidth, kHeight) == editor.Surface();
  }
  // Opening counts as done only after a first redraw and a screen that matches the surface; the
  // input tests build on both.
  void OpenAndShow(FakeEditor& editor) {
    ASSERT_TRUE(editor.window.Open(host.Parent()));
    ASSERT_TRUE(Pump(editor, [&] { return editor.Record().redraws > 0; }));
    ASSERT_TRUE(Pump(editor, [&] { return ShowsSurface(editor); }));
  }

  // The host window is 40 pixels larger than the editor each way, which leaves room to drag
  // outside the editor while staying on the host.
  X11TestHost host{kWidth + 40, kHeight + 40};
};

// The parameter says whether the window may use shared memory to present.
class X11PresentTest : public X11WindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(X11PresentTest, ScreenShowsTheSurfaceAfterFullAndPartialRedraws) {
  FakeEditor editor;
  // The choice is made before Open; the check below confirms the window actually took the path it
  // was allowed.
  editor.window.AllowSharedMemory(GetParam());
  OpenAndShow(editor);
  EXPECT_EQ(editor.window.UsesSharedMemory(), GetParam());
  // A 40 by 40 partial redraw: the screen must match the whole surface again after only that part
  // is presented.
  editor.Invalidate({188, 37, 228, 77});
  const int before = editor.Record().redraws;
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().redraws > before; }));
  EXPECT_TRUE(Pump(editor, [&] { return ShowsSurface(editor); }));
  // ErrorsCaught counts X errors that the window trapped; every present path must leave it at 0.
  EXPECT_EQ(editor.window.ErrorsCaught(), 0);
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, X11PresentTest, ::testing::Values(true, false));

TEST_F(X11WindowTest, PressDragReleaseWheelDoubleClickAndKeysReachTheEditor) {
  FakeEditor editor;
  OpenAndShow(editor);
  const unsigned long w = editor.window.Handle();
  host.MoveTo(w, 50, 60);
  host.Button(1, true);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().downs == 1; }));
  Recorded r = editor.Record();
  EXPECT_EQ(r.x, 50);
  EXPECT_EQ(r.y, 60);
  EXPECT_TRUE(r.lastKeys.left);
  EXPECT_FALSE(r.lastKeys.right);

  host.MoveTo(w, 50, 90);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().y == 90; }));
  // Held outside the window, the drag still arrives.
  host.MoveTo(w, 50, kHeight + 30);
  // y is kHeight + 30 = 364, below the editor. It still arrives because X grabs the pointer for
  // the window that received the press, until the release.
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().y == kHeight + 30; }));
  host.Button(1, false);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().ups == 1; }));
  r = editor.Record();
  EXPECT_GE(r.drags, 2);
  // The release drops its own button, so left is clear in the keys reported with it.
  EXPECT_FALSE(r.lastKeys.left);

  host.MoveTo(w, 200, 200);
  // Two notches up and one down net +1, and the wheel buttons must not count as presses.
  host.Click(4);
  host.Click(4);
  host.Click(5);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().wheel == 1; }));
  EXPECT_EQ(editor.Record().downs, 1);

  host.Click(1);
  host.Click(1);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().doubleClicks == 1; }));
  r = editor.Record();
  // Trace: the drag's press made one down. Of the two quick left clicks, the first press is a down
  // and the second is reported as the double click instead, while both releases are ups: downs 2,
  // ups 3.
  EXPECT_EQ(r.downs, 2);
  EXPECT_EQ(r.ups, 3);

  // A different button at the same spot cannot pair with the left clicks, so it arrives as a plain
  // down.
  host.Click(3);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().downs == 3; }));
  EXPECT_TRUE(editor.Record().downKeys.right);

  host.Key(XK_q);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().keys == 1; }));
  // q is the 17th letter, so it gives KeyA + 16.
  EXPECT_EQ(editor.Record().lastKey, KeyA + ('q' - 'a'));
  EXPECT_EQ(editor.window.ErrorsCaught(), 0);
}

// What watches a control (a foot switch) learns of a press at the next frame,
// so a frame falls between every press and its release: whether the two reach
// one tick or two ticks within one frame period.
TEST_F(X11WindowTest, AFrameFallsBetweenEveryPressAndItsRelease) {
  FakeEditor editor;
  OpenAndShow(editor);
  const unsigned long w = editor.window.Handle();
  host.MoveTo(w, 50, 60);
  // Click sends press and release back to back, and still a frame must be collected between them.
  host.Click(1);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().ups == 1; }));
  Recorded r = editor.Record();
  EXPECT_GT(r.collectsAtUp, r.collectsAtDown);

  // Here the release waits until the press has been seen, covering the slower case as well.
  host.Button(3, true);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().downs == 2; }));
  host.Button(3, false);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().ups == 2; }));
  r = editor.Record();
  EXPECT_GT(r.collectsAtUp, r.collectsAtDown);
}

TEST_F(X11WindowTest, EntryBoxCommitsTypedTextAndCancelsOnEscapeOrAClickElsewhere) {
  FakeEditor editor;
  OpenAndShow(editor);
  const unsigned long w = editor.window.Handle();
  // Each right press a few pixels from the last, so that no two make a double click.
  int offset = 0;
  // offset grows by 5 on every call, so presses land at x 110, 115 and 120, all inside
  // kEntryControl.
  const auto openEntry = [&] {
    offset += 5;
    host.MoveTo(w, 105 + offset, 120);
    host.Click(3);
    ASSERT_TRUE(Pump(editor, [&] { return editor.window.IsValueEntryOpen(); }));
  };

  openEntry();
  // Type sends '-' and '.' through their keysym names.
  host.Type("-3.5");
  host.Key(XK_Return);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().accepted == 1; }));
  EXPECT_FALSE(editor.window.IsValueEntryOpen());
  // The box takes plain units and passes on the normalized value, here Gain's mapping of -3.5 dB.
  EXPECT_DOUBLE_EQ(editor.Record().acceptedValue, editor.parameter.ToNormalized(-3.5));

  openEntry();
  host.Key(XK_Escape);
  ASSERT_TRUE(Pump(editor, [&] { return !editor.window.IsValueEntryOpen(); }));

  openEntry();
  // A click outside the box closes it without a commit, and is not passed on as a press.
  const int downs = editor.Record().downs;
  host.MoveTo(w, 10, 10);
  host.Click(1);
  ASSERT_TRUE(Pump(editor, [&] { return !editor.window.IsValueEntryOpen(); }));
  EXPECT_EQ(editor.Record().downs, downs);
  EXPECT_EQ(editor.Record().accepted, 1);
  EXPECT_EQ(editor.window.ErrorsCaught(), 0);
}

TEST_F(X11WindowTest, EntryListCommitsTheClickedDisplayText) {
  FakeEditor editor;
  IParameter onOff;
  onOff.InitEnumerated("Switch", 0, 2);
  onOff.SetDisplayText(0, "Off");
  onOff.SetDisplayText(1, "On");
  editor.entryParameter = &onOff;
  OpenAndShow(editor);
  const unsigned long w = editor.window.Handle();
  host.MoveTo(w, 120, 120);
  host.Click(3);
  ASSERT_TRUE(Pump(editor, [&] { return editor.window.IsValueEntryOpen(); }));
  // The list hangs below the control's centre (120, 120), one 16-pixel row per text.
  host.MoveTo(w, 120, 120 + 1 + 16 + 8);
  host.Click(1);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().accepted == 1; }));
  // "On" is index 1 of the two values, which normalizes to 1.0.
  EXPECT_DOUBLE_EQ(editor.Record().acceptedValue, 1.0);
}

TEST_F(X11WindowTest, ClosingWithTheEntryBoxOpenLeavesRoomForANewOne) {
  FakeEditor editor;
  OpenAndShow(editor);
  host.MoveTo(editor.window.Handle(), 120, 120);
  host.Click(3);
  ASSERT_TRUE(Pump(editor, [&] { return editor.window.IsValueEntryOpen(); }));
  // Closing the window must close the box with it, so that a later open can create a new one.
  editor.window.Close();
  EXPECT_FALSE(editor.window.IsValueEntryOpen());

  OpenAndShow(editor);
  host.MoveTo(editor.window.Handle(), 120, 120);
  host.Click(3);
  ASSERT_TRUE(Pump(editor, [&] { return editor.window.IsValueEntryOpen(); }));
  host.Type("2");
  host.Key(XK_Return);
  ASSERT_TRUE(Pump(editor, [&] { return editor.Record().accepted == 1; }));
  // "2" commits as Gain's normalized value for 2 dB.
  EXPECT_DOUBLE_EQ(editor.Record().acceptedValue, editor.parameter.ToNormalized(2.0));
}

TEST_F(X11WindowTest, HostWindowDestroyedBeforeCloseIsSurvived) {
  FakeEditor editor;
  OpenAndShow(editor);
  // The parent is destroyed under the open window. The redraws that the invalidation asks for, and
  // Close, must cope with the window being gone.
  host.DestroyParent();
  editor.Invalidate({0, 0, kWidth, kHeight});
  for (int i = 0; i < 10; ++i) {
    editor.window.Idle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  editor.window.Close();
  EXPECT_FALSE(editor.window.IsOpen());

  X11TestHost another(kWidth, kHeight);
  // Reopening in a new host must work and show the surface there.
  ASSERT_TRUE(editor.window.Open(another.Parent()));
  EXPECT_TRUE(Pump(editor, [&] {
    return another.Screenshot(editor.window.Handle(), kWidth, kHeight) == editor.Surface();
  }));
}

TEST_F(X11WindowTest, ABadParentIsRefused) {
  FakeEditor editor;
  // Open must refuse a parent id that names no existing window, and the window stays closed.
  EXPECT_FALSE(editor.window.Open(0x7FFFFFF));
  EXPECT_FALSE(editor.window.IsOpen());
}

TEST_F(X11WindowTest, WithoutIdleCallsItsOwnTimerPaintsAndTakesInput) {
  PlugMutex plugMutex;
  // The PlugMutex is handed to the window; the waits below never call Idle, so painting and input
  // depend on the window alone.
  FakeEditor editor(&plugMutex);
  ASSERT_TRUE(editor.window.Open(host.Parent()));
  const auto wait = [&](const std::function<bool()>& done) { return PumpUntil([] {}, done); };
  ASSERT_TRUE(wait([&] { return ShowsSurface(editor); }));
  host.MoveTo(editor.window.Handle(), 30, 40);
  host.Click(1);
  ASSERT_TRUE(wait([&] { return editor.Record().ups == 1; }));
  {
    // Invalidate runs under the plug lock, as automation would.
    PlugLock lock(plugMutex);
    editor.Invalidate({0, 0, 50, 50});
  }
  const int before = editor.Record().redraws;
  ASSERT_TRUE(wait([&] { return editor.Record().redraws > before; }));
  EXPECT_TRUE(wait([&] { return ShowsSurface(editor); }));
  EXPECT_EQ(editor.window.ErrorsCaught(), 0);
}

TEST_F(X11WindowTest, ManyOpenCloseCyclesWithAudioAndAutomationOnOtherThreads) {
  PlugMutex plugMutex;
  FakeEditor editor(&plugMutex);
  std::atomic<bool> stop{false};
  // The audio thread takes the plug lock in 300 µs stretches until stopped.
  std::thread audio([&] {
    while (!stop) {
      PlugLock lock(plugMutex);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  std::thread automation([&] {
    for (int i = 0; !stop; ++i) {
      {
        PlugLock lock(plugMutex);
        // Each invalidation under the lock moves a 40 by 40 rectangle one pixel along x, wrapping
        // at 300.
        editor.Invalidate({i % 300, 10, i % 300 + 40, 50});
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  int opened = 0;
  for (int cycle = 0; cycle < 200; ++cycle) {
    PlugLock lock(plugMutex);  // as the dispatcher holds it for open and close
    if (editor.window.Open(host.Parent())) ++opened;
    // Every other cycle idles once; the rest close straight after opening.
    if (cycle % 2 == 0) editor.window.Idle();
    EXPECT_EQ(editor.window.ErrorsCaught(), 0) << cycle;
    editor.window.Close();
  }
  stop = true;
  audio.join();
  automation.join();
  EXPECT_EQ(opened, 200);
}

TEST_F(X11WindowTest, TwoEditorsOpenAtOnceEachShowTheirOwnSurface) {
  // In two host windows, so that neither covers the other.
  X11TestHost secondHost(kWidth, kHeight, kWidth + 80);
  FakeEditor first;
  FakeEditor second;
  OpenAndShow(first);
  // Opened directly rather than with OpenAndShow, which always uses the fixture's host window.
  ASSERT_TRUE(second.window.Open(secondHost.Parent()));
  first.Invalidate({0, 0, kWidth, kHeight});
  const int before = first.Record().redraws;
  ASSERT_TRUE(Pump(first, [&] { return first.Record().redraws > before; }));
  EXPECT_TRUE(Pump(first, [&] { return ShowsSurface(first); }));
  const auto secondShows = [&] {
    return secondHost.Screenshot(second.window.Handle(), kWidth, kHeight) == second.Surface();
  };
  EXPECT_TRUE(Pump(second, secondShows));
  first.window.Close();
  second.Invalidate({0, 0, 100, 100});
  // redraws above 1 means the second editor kept repainting after the first editor closed.
  EXPECT_TRUE(Pump(second, [&] { return second.Record().redraws > 1 && secondShows(); }));
}

}  // namespace
