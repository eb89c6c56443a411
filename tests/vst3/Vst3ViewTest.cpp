// The controller's view as VST 3 hosts open it on Linux: created by name,
// sized before it is attached, put inside a host window of the test's own,
// driven by the host's run loop (its timer and the editor's X connection),
// moved with real input (XTest), its edits told to the component handler and
// its pixels compared with the headless editor after the same steps.

// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/vst3/Vst3TestHost.h"
#include "tests/x11/HeadlessPicture.h"
#include "tests/x11/X11TestHost.h"

namespace vst3test {
namespace {

using x11test::HeadlessPicture;
using x11test::PumpUntil;
using x11test::X11TestHost;

constexpr int kWidth = 363;
constexpr int kHeight = 334;

// The host's event loop as a plug-in borrows it: one timer and one file
// descriptor at most, run by Pump on the test's thread. A refusing loop
// answers every registration as not implemented.
class RunLoop final : public HostObject<vst3::IRunLoop> {
 public:
  explicit RunLoop(bool refuses = false) : refuses_(refuses) {}
  vst3::tresult VST3_CALL registerEventHandler(vst3::IEventHandler* handler,
                                               int descriptor) override {
    if (refuses_) return vst3::kNotImplemented;
    eventHandler = handler;
    fd = descriptor;
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterEventHandler(vst3::IEventHandler* handler) override {
    if (refuses_) return vst3::kNotImplemented;
    if (handler == eventHandler) eventHandler = nullptr;
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL registerTimer(vst3::ITimerHandler* handler, vst3::uint64 ms) override {
    if (refuses_) return vst3::kNotImplemented;
    timer = handler;
    periodMs = ms;
    return vst3::kResultOk;
  }
  vst3::tresult VST3_CALL unregisterTimer(vst3::ITimerHandler* handler) override {
    if (refuses_) return vst3::kNotImplemented;
    if (handler == timer) timer = nullptr;
    return vst3::kResultOk;
  }
  // One turn of the loop: the descriptor if readable, then the timer.
  void Pump() {
    if (eventHandler != nullptr && fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) eventHandler->onFDIsSet(fd);
    }
    if (timer != nullptr) timer->onTimer();
  }

  vst3::IEventHandler* eventHandler = nullptr;
  vst3::ITimerHandler* timer = nullptr;
  int fd = -1;
  vst3::uint64 periodMs = 0;

 private:
  bool Answers(const char* iid) const override { return vst3::kRunLoopIid.Is(iid); }
  bool refuses_;
};

// The frame hands out its run loop, as the hosts on Linux do.
class PlugFrame final : public HostObject<vst3::ViewFrame> {
 public:
  explicit PlugFrame(RunLoop& loop) : loop_(loop) {}
  vst3::tresult VST3_CALL resizeView(vst3::PlugView*, vst3::ViewRect*) override {
    return vst3::kResultFalse;
  }
  vst3::tresult VST3_CALL queryInterface(const char* iid, void** obj) override {
    if (vst3::kRunLoopIid.Is(iid) && obj != nullptr) return loop_.queryInterface(iid, obj);
    return HostObject<vst3::ViewFrame>::queryInterface(iid, obj);
  }

 private:
  bool Answers(const char* iid) const override { return vst3::kPlugFrameIid.Is(iid); }
  RunLoop& loop_;
};

class Vst3ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!host.Ok()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(plugin.Valid()) << "cannot load " << ModulePath();
  }

  // The editor's window, the host window's one child.
  unsigned long Child() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(host.GetDisplay(), host.Parent(), &root, &parent, &children, &count);
    const unsigned long child = count == 1 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return child;
  }
  bool Shows(RunLoop& loop, const std::vector<uint32_t>& picture) {
    return PumpUntil([&] { loop.Pump(); },
                     [&] { return host.Screenshot(Child(), kWidth, kHeight) == picture; });
  }
  bool HandlerHeard(RunLoop& loop, const std::string& last) {
    return PumpUntil(
        [&] { loop.Pump(); },
        [&] { return !plugin.handler.edits.empty() && plugin.handler.edits.back() == last; });
  }

  X11TestHost host{kWidth + 20, kHeight + 20};
  Vst3Instance plugin{false};
};

TEST_F(Vst3ViewTest, OpensInTheHostsWindowOnItsRunLoopAndLeavesItClean) {
  EXPECT_EQ(plugin.controller->createView("other"), nullptr);
  EXPECT_EQ(plugin.controller->createView(nullptr), nullptr);
  vst3::PlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right - size.left, kWidth);
  EXPECT_EQ(size.bottom - size.top, kHeight);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kResultFalse);
  EXPECT_EQ(view->canResize(), vst3::kResultFalse);
  vst3::ViewRect asked{10, 10, 900, 900};
  view->checkSizeConstraint(&asked);
  EXPECT_EQ(asked.right - asked.left, kWidth);

  RunLoop loop;
  PlugFrame frame(loop);
  ASSERT_EQ(view->setFrame(&frame), vst3::kResultOk);
  EXPECT_NE(view->attached(reinterpret_cast<void*>(host.Parent()), "HWND"), vst3::kResultOk);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.Parent()), "X11EmbedWindowID"),
            vst3::kResultOk);
  EXPECT_NE(Child(), 0u);
  EXPECT_NE(loop.timer, nullptr);
  EXPECT_NE(loop.eventHandler, nullptr);
  EXPECT_GE(loop.fd, 0);
  EXPECT_TRUE(Shows(loop, HeadlessPicture("")));

  // The host moves a parameter: the editor follows.
  plugin.controller->setParamNormalized(0, 0.9);
  EXPECT_TRUE(Shows(loop, HeadlessPicture("set Level 0.9")));
  EXPECT_TRUE(plugin.handler.edits.empty());

  view->setFrame(nullptr);
  ASSERT_EQ(view->removed(), vst3::kResultOk);
  EXPECT_EQ(Child(), 0u);
  EXPECT_EQ(loop.timer, nullptr);
  EXPECT_EQ(loop.eventHandler, nullptr);
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(frame.refs, 1u);
  EXPECT_EQ(loop.refs, 1u);
}

TEST_F(Vst3ViewTest, AKnobDragAndAFootSwitchReachTheHostAsEdits) {
  vst3::PlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  RunLoop loop;
  PlugFrame frame(loop);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.Parent()), "X11EmbedWindowID"),
            vst3::kResultOk);
  ASSERT_TRUE(Shows(loop, HeadlessPicture("")));
  const unsigned long w = Child();
  host.MoveTo(w, 208, 57);
  host.Button(1, true);
  host.MoveTo(w, 208, 37);
  host.MoveTo(w, 208, 17);
  host.Button(1, false);
  ASSERT_TRUE(HandlerHeard(loop, "end 0"));
  std::vector<float> expected;
  const std::string drag = "press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17";
  EXPECT_TRUE(Shows(loop, HeadlessPicture(drag, &expected)));
  EXPECT_EQ(plugin.handler.edits.front(), "begin 0");
  char last[64];
  std::snprintf(last, sizeof last, "perform 0 %g", static_cast<double>(expected[0]));
  EXPECT_EQ(plugin.handler.edits[plugin.handler.edits.size() - 2], last);
  EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(0), static_cast<double>(expected[0]));

  // The drive's foot switch: off from its default on.
  plugin.handler.edits.clear();
  host.MoveTo(w, 300, 260);
  host.Click(1);
  ASSERT_TRUE(HandlerHeard(loop, "end 5"));
  EXPECT_EQ(plugin.handler.edits, (std::vector<std::string>{"begin 5", "perform 5 0", "end 5"}));
  EXPECT_TRUE(Shows(loop, HeadlessPicture(drag + "\npress 300 260\ntick\nrelease 300 260")));

  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

// A run loop that refuses every registration (the SDK's validator lends one)
// leaves the editor on its own timer: it still paints, and closes cleanly.
TEST_F(Vst3ViewTest, ARefusingRunLoopStillGivesAWorkingEditor) {
  vst3::PlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  RunLoop loop(true);
  PlugFrame frame(loop);
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(reinterpret_cast<void*>(host.Parent()), "X11EmbedWindowID"),
            vst3::kResultOk);
  EXPECT_TRUE(Shows(loop, HeadlessPicture("")));
  view->removed();
  // Released before removal and by a host that never set a frame: no leak,
  // no window left.
  vst3::PlugView* second = plugin.controller->createView("editor");
  ASSERT_EQ(second->attached(reinterpret_cast<void*>(host.Parent()), "X11EmbedWindowID"),
            vst3::kResultOk);
  EXPECT_EQ(second->release(), 0u);
  EXPECT_EQ(Child(), 0u);
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

}  // namespace
}  // namespace vst3test
