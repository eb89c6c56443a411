// The CLAP plug-in's editor as CLAP hosts embed it: created through the gui
// extension in the order hosts follow, inside a host window of the test's
// own, ticked by the host's timer and its watch on the editor's connection
// (or by the editor's own thread for a host with neither), driven with real
// input (XTest), what it
// changes reported through the parameter flush, and its pixels compared with
// the headless editor of the same state.

// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tests/x11/HeadlessPicture.h"
#include "tests/x11/X11TestHost.h"

namespace claptest {
namespace {

using x11test::HeadlessPicture;
using x11test::PumpUntil;
using x11test::X11TestHost;

constexpr uint32_t kWidth = 363;
constexpr uint32_t kHeight = 334;
constexpr clap::Id kLevel = 0;
constexpr clap::Id kDistortion = 5;

class ClapEditorTest : public ::testing::Test {
 protected:
  explicit ClapEditorTest(const std::set<std::string>& withheld = {}) : plugin(withheld) {}

  void SetUp() override {
    if (!host.Ok()) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(plugin.Valid()) << "cannot load " << ModulePath();
    gui = plugin.Extension<clap::PluginGui>(clap::kExtGui);
    timers = plugin.Extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
    fdSupport = plugin.Extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport);
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(timers, nullptr);
    ASSERT_NE(fdSupport, nullptr);
  }

  // The embedding order hosts follow, up to show.
  void Open() {
    clap::Window window{};
    window.api = clap::kWindowApiX11;
    window.x11 = host.Parent();
    ASSERT_TRUE(plugin.ShowEditor(window, kWidth, kHeight));
  }

  // The editor's window inside the host's.
  unsigned long EditorWindow() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(host.GetDisplay(), host.Parent(), &root, &parent, &children, &count);
    const unsigned long child = count == 1 ? children[0] : 0;
    if (children != nullptr) XFree(children);
    return child;
  }

  void Tick() {
    for (const auto& [id, period] : plugin.Host().timers) timers->onTimer(plugin.Plugin(), id);
  }

  bool Shows(const std::vector<uint32_t>& picture) {
    return PumpUntil([&] { Tick(); },
                     [&] { return host.Screenshot(EditorWindow(), kWidth, kHeight) == picture; });
  }

  X11TestHost host{kWidth + 20, kHeight + 20};
  Instance plugin;
  const clap::PluginGui* gui = nullptr;
  const clap::PluginTimerSupport* timers = nullptr;
  const clap::PluginPosixFdSupport* fdSupport = nullptr;
};

class ClapEditorWithoutRunLoopTest : public ClapEditorTest {
 protected:
  ClapEditorWithoutRunLoopTest()
      : ClapEditorTest({clap::kExtTimerSupport, clap::kExtPosixFdSupport}) {}
};

TEST_F(ClapEditorTest, EmbedsAtItsFixedSizeOnTheHostsTimer) {
  const clap::Plugin* p = plugin.Plugin();
  EXPECT_FALSE(gui->isApiSupported(p, clap::kWindowApiX11, true));
  EXPECT_FALSE(gui->isApiSupported(p, clap::kWindowApiWin32, false));
  EXPECT_FALSE(gui->isApiSupported(p, nullptr, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->getPreferredApi(p, &api, &floating));
  EXPECT_STREQ(api, clap::kWindowApiX11);
  EXPECT_FALSE(floating);
  EXPECT_FALSE(gui->create(p, clap::kWindowApiX11, true));
  uint32_t width = 0;
  uint32_t height = 0;
  EXPECT_FALSE(gui->getSize(p, &width, &height));

  Open();
  EXPECT_FALSE(gui->setSize(p, kWidth + 1, kHeight));
  EXPECT_TRUE(gui->setSize(p, kWidth, kHeight));
  ASSERT_EQ(plugin.Host().timers.size(), 1u);
  ASSERT_EQ(plugin.Host().fds.size(), 1u);
  EXPECT_EQ(plugin.Host().fds.begin()->second, clap::kFdRead);
  EXPECT_NE(EditorWindow(), 0u);
  EXPECT_TRUE(Shows(HeadlessPicture("")));
  EXPECT_TRUE(gui->hide(p));
  EXPECT_TRUE(gui->show(p));
  gui->destroy(p);
  EXPECT_TRUE(plugin.Host().timers.empty());
  EXPECT_TRUE(plugin.Host().fds.empty());
  EXPECT_TRUE(PumpUntil([] {}, [&] { return EditorWindow() == 0; }));
  // A second editor after the first, and a plug-in destroyed with one open.
  Open();
  EXPECT_TRUE(Shows(HeadlessPicture("")));
}

TEST_F(ClapEditorTest, DraggingAKnobReachesTheHostAsAGesture) {
  Open();
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  const unsigned long w = EditorWindow();
  host.MoveTo(w, 208, 57);
  host.Button(1, true);
  host.MoveTo(w, 208, 37);
  host.MoveTo(w, 208, 17);
  host.Button(1, false);
  std::vector<float> expected;
  const std::vector<uint32_t> picture =
      HeadlessPicture("press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17", &expected);
  ASSERT_TRUE(Shows(picture));
  EXPECT_GT(plugin.Host().flushRequests.load(), 0);
  EXPECT_EQ(plugin.Value(kLevel), static_cast<double>(expected[kLevel]));

  EXPECT_TRUE(IsOneGesture(plugin.FlushEditorChanges(), kLevel, expected[kLevel]));
  EXPECT_TRUE(plugin.FlushEditorChanges().empty());
}

TEST_F(ClapEditorTest, TheDriveFootSwitchAndTheHostsValuesMeetInOnePicture) {
  Open();
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  host.MoveTo(EditorWindow(), 300, 260);
  host.Click(1);
  ASSERT_TRUE(PumpUntil([&] { Tick(); }, [&] { return plugin.Value(kDistortion) == 0.0; }));
  EXPECT_TRUE(SetsValue(plugin.FlushEditorChanges(), kDistortion, 0.0));

  // The host's automation shows in the editor (a Mode entry at the middle of its
  // stretch); the editor tells nothing back.
  EventList automation;
  automation.AddParam(0, kLevel, 0.25);
  automation.AddParam(0, 3, 4.0);
  plugin.output.events.clear();
  plugin.Flush(automation);
  EXPECT_TRUE(plugin.output.events.empty());
  EXPECT_TRUE(Shows(HeadlessPicture("set Level 0.25\nset Mode 0.34615384615384615\nset 5 0")));
}

// The host ticks right before the click, so the editor's own thread leaves
// the input to it; the connection turns readable and one on_fd reads the
// press and the release.
TEST_F(ClapEditorTest, InputArrivesThroughTheHostsWatchOnTheConnection) {
  Open();
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  ASSERT_EQ(plugin.Host().fds.size(), 1u);
  const int fd = plugin.Host().fds.begin()->first;
  Tick();
  host.MoveTo(EditorWindow(), 300, 260);
  host.Click(1);
  pollfd readable{fd, POLLIN, 0};
  ASSERT_EQ(poll(&readable, 1, 50), 1);
  EXPECT_EQ(plugin.Value(kDistortion), 1.0);
  fdSupport->onFd(plugin.Plugin(), fd, clap::kFdRead);
  EXPECT_EQ(plugin.Value(kDistortion), 0.0);
  // Another descriptor is none of the editor's business.
  fdSupport->onFd(plugin.Plugin(), fd + 1, clap::kFdRead);
  EXPECT_TRUE(Shows(HeadlessPicture("press 300 260\ntick\nrelease 300 260")));
}

TEST_F(ClapEditorWithoutRunLoopTest, TheEditorTicksOnItsOwn) {
  Open();
  EXPECT_TRUE(plugin.Host().timers.empty());
  EXPECT_TRUE(plugin.Host().fds.empty());
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  host.MoveTo(EditorWindow(), 300, 260);
  host.Click(1);
  EXPECT_TRUE(PumpUntil([] {}, [&] { return plugin.Value(kDistortion) == 0.0; }));
}

}  // namespace
}  // namespace claptest
