// The controller's view as VST 3 hosts open it on Windows: created by name,
// sized before it is attached, put inside a host window of the test's own on
// wine's desktop, ticking on its own window timer, moved with real input
// (SendInput), its edits told to the component handler and its pixels
// compared with the headless editor after the same steps.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/vst3/Vst3TestHost.h"
#include "tests/win32/Win32TestHost.h"
#include "tests/x11/HeadlessPicture.h"

namespace vst3test {
namespace {

using win32test::HostWindow;
using win32test::PumpUntil;
using x11test::HeadlessPicture;

constexpr int kWidth = 363;
constexpr int kHeight = 334;

// A frame as Windows hosts give it: no run loop, no resizing.
class PlugFrame final : public HostObject<vst3::ViewFrame> {
 public:
  vst3::tresult VST3_CALL resizeView(vst3::PlugView*, vst3::ViewRect*) override {
    return vst3::kResultFalse;
  }

 private:
  bool Answers(const char* iid) const override { return vst3::kPlugFrameIid.Is(iid); }
};

class Vst3ViewWin32Test : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(plugin.Valid()) << "cannot load " << ModulePath(); }

  // The editor's window, the host window's child.
  HWND Child() const { return GetWindow(host.Handle(), GW_CHILD); }
  bool Shows(const std::vector<uint32_t>& picture) {
    return PumpUntil([&] { return win32test::Screenshot(Child(), kWidth, kHeight) == picture; });
  }
  bool HandlerHeard(const std::string& last) {
    return PumpUntil(
        [&] { return !plugin.handler.edits.empty() && plugin.handler.edits.back() == last; });
  }
  // Real input, one step at a time, each handled before the next.
  void Move(int x, int y) {
    win32test::MovePointer(Child(), x, y);
    win32test::PumpFor(50);
  }
  void Button(bool down) {
    win32test::LeftButton(down);
    win32test::PumpFor(50);
  }

  HostWindow host{kWidth, kHeight};
  Vst3Instance plugin{false};
};

TEST_F(Vst3ViewWin32Test, OpensInTheHostsWindowAndLeavesItClean) {
  vst3::PlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  vst3::ViewRect size{};
  ASSERT_EQ(view->getSize(&size), vst3::kResultOk);
  EXPECT_EQ(size.right - size.left, kWidth);
  EXPECT_EQ(size.bottom - size.top, kHeight);
  EXPECT_EQ(view->isPlatformTypeSupported("HWND"), vst3::kResultTrue);
  EXPECT_EQ(view->isPlatformTypeSupported("X11EmbedWindowID"), vst3::kResultFalse);

  PlugFrame frame;
  ASSERT_EQ(view->setFrame(&frame), vst3::kResultOk);
  EXPECT_NE(view->attached(host.Handle(), "X11EmbedWindowID"), vst3::kResultOk);
  EXPECT_EQ(Child(), nullptr);
  ASSERT_EQ(view->attached(host.Handle(), "HWND"), vst3::kResultOk);
  ASSERT_NE(Child(), nullptr);
  EXPECT_TRUE(Shows(HeadlessPicture("")));

  // The host moves a parameter: the editor follows, and tells nobody.
  plugin.controller->setParamNormalized(0, 0.9);
  EXPECT_TRUE(Shows(HeadlessPicture("set Level 0.9")));
  EXPECT_TRUE(plugin.handler.edits.empty());

  HWND editor = Child();
  ASSERT_EQ(view->removed(), vst3::kResultOk);
  EXPECT_FALSE(IsWindow(editor));
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
  EXPECT_EQ(frame.refs, 1u);
}

TEST_F(Vst3ViewWin32Test, AKnobDragAndAFootSwitchReachTheHostAsEdits) {
  vst3::PlugView* view = plugin.controller->createView("editor");
  ASSERT_NE(view, nullptr);
  PlugFrame frame;
  view->setFrame(&frame);
  ASSERT_EQ(view->attached(host.Handle(), "HWND"), vst3::kResultOk);
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  SetForegroundWindow(host.Handle());

  // The Level knob dragged up 40 pixels.
  Move(208, 57);
  Button(true);
  Move(208, 37);
  Move(208, 17);
  Button(false);
  ASSERT_TRUE(HandlerHeard("end 0"));
  std::vector<float> expected;
  const std::string drag = "press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17";
  EXPECT_TRUE(Shows(HeadlessPicture(drag, &expected)));
  EXPECT_EQ(plugin.handler.edits.front(), "begin 0");
  char last[64];
  std::snprintf(last, sizeof last, "perform 0 %g", static_cast<double>(expected[0]));
  EXPECT_EQ(plugin.handler.edits[plugin.handler.edits.size() - 2], last);
  EXPECT_DOUBLE_EQ(plugin.controller->getParamNormalized(0), static_cast<double>(expected[0]));

  // The drive's foot switch: off from its default on.
  plugin.handler.edits.clear();
  Move(300, 260);
  Button(true);
  Button(false);
  ASSERT_TRUE(HandlerHeard("end 5"));
  EXPECT_EQ(plugin.handler.edits, (std::vector<std::string>{"begin 5", "perform 5 0", "end 5"}));
  EXPECT_EQ(plugin.controller->getParamNormalized(5), 0.0);
  EXPECT_TRUE(Shows(HeadlessPicture(drag + "\npress 300 260\ntick\nrelease 300 260")));

  view->removed();
  view->setFrame(nullptr);
  EXPECT_EQ(view->release(), 0u);
}

}  // namespace
}  // namespace vst3test
