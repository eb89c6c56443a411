// The CLAP plug-in's editor as Windows hosts embed it: created through the
// gui extension in the order hosts follow, a child of a host window of the
// test's own, ticked by its own timer through the host's message pump, driven
// with real input (the system's pointer and buttons), what it changes
// reported through the parameter flush, and its pixels compared with the
// headless editor of the same state.
#include <gtest/gtest.h>

#include <vector>

#include "tests/clap/ClapTestHost.h"
#include "tests/win32/Win32TestHost.h"
#include "tests/x11/HeadlessPicture.h"

namespace claptest {
namespace {

using win32test::HostWindow;
using win32test::LeftButton;
using win32test::MovePointer;
using win32test::PumpUntil;
using win32test::Screenshot;
using x11test::HeadlessPicture;

constexpr uint32_t kWidth = 363;
constexpr uint32_t kHeight = 334;
constexpr clap::Id kLevel = 0;
constexpr clap::Id kDistortion = 5;

class ClapWin32EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(plugin.Valid()) << "cannot load " << ModulePath();
    ASSERT_NE(host.Handle(), nullptr);
    gui = plugin.Extension<clap::PluginGui>(clap::kExtGui);
    ASSERT_NE(gui, nullptr);
  }

  // The embedding order hosts follow, up to show.
  void Open() {
    clap::Window window{};
    window.api = clap::kWindowApiWin32;
    window.win32 = host.Handle();
    ASSERT_TRUE(plugin.ShowEditor(window, kWidth, kHeight));
    ASSERT_NE(EditorWindow(), nullptr);
    SetForegroundWindow(host.Handle());
  }

  HWND EditorWindow() const { return GetWindow(host.Handle(), GW_CHILD); }

  bool Shows(const std::vector<uint32_t>& picture) {
    return PumpUntil([&] { return Screenshot(EditorWindow(), kWidth, kHeight) == picture; });
  }

  HostWindow host{kWidth, kHeight};
  Instance plugin;
  const clap::PluginGui* gui = nullptr;
};

TEST_F(ClapWin32EditorTest, EmbedsAtItsFixedSizeAndGoesWithTheHostsDestroy) {
  const clap::Plugin* p = plugin.Plugin();
  EXPECT_FALSE(gui->isApiSupported(p, clap::kWindowApiWin32, true));
  EXPECT_FALSE(gui->isApiSupported(p, clap::kWindowApiX11, false));
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->getPreferredApi(p, &api, &floating));
  EXPECT_STREQ(api, clap::kWindowApiWin32);
  EXPECT_FALSE(floating);

  Open();
  EXPECT_TRUE(Shows(HeadlessPicture("")));
  // A Windows editor has its own timer; none is asked of the host.
  EXPECT_TRUE(plugin.Host().timers.empty());
  EXPECT_TRUE(plugin.Host().fds.empty());
  const HWND first = EditorWindow();
  gui->destroy(p);
  EXPECT_FALSE(IsWindow(first));
  // A second editor after the first; the plug-in is destroyed with it open.
  Open();
  EXPECT_TRUE(Shows(HeadlessPicture("")));
}

TEST_F(ClapWin32EditorTest, DraggingAKnobReachesTheHostAsAGesture) {
  Open();
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  const HWND w = EditorWindow();
  MovePointer(w, 208, 57);
  LeftButton(true);
  PumpUntil([] { return false; }, 60);
  MovePointer(w, 208, 37);
  PumpUntil([] { return false; }, 60);
  MovePointer(w, 208, 17);
  PumpUntil([] { return false; }, 60);
  LeftButton(false);
  std::vector<float> expected;
  const std::vector<uint32_t> picture =
      HeadlessPicture("press 208 57\ndrag 208 37\ndrag 208 17\nrelease 208 17", &expected);
  ASSERT_TRUE(Shows(picture));
  EXPECT_GT(plugin.Host().flushRequests.load(), 0);
  EXPECT_EQ(plugin.Value(kLevel), static_cast<double>(expected[kLevel]));

  EXPECT_TRUE(IsOneGesture(plugin.FlushEditorChanges(), kLevel, expected[kLevel]));
  EXPECT_TRUE(plugin.FlushEditorChanges().empty());
}

TEST_F(ClapWin32EditorTest, TheDriveFootSwitchAndTheHostsValuesMeetInOnePicture) {
  Open();
  ASSERT_TRUE(Shows(HeadlessPicture("")));
  MovePointer(EditorWindow(), 300, 260);
  LeftButton(true);
  LeftButton(false);
  ASSERT_TRUE(PumpUntil([&] { return plugin.Value(kDistortion) == 0.0; }));
  EXPECT_GT(plugin.Host().flushRequests.load(), 0);
  EXPECT_TRUE(SetsValue(plugin.FlushEditorChanges(), kDistortion, 0.0));

  // Mode entry 4 shows at the middle of its stretch.
  EventList automation;
  automation.AddParam(0, kLevel, 0.25);
  automation.AddParam(0, kMode, 4.0);
  plugin.output.events.clear();
  plugin.Flush(automation);
  EXPECT_TRUE(plugin.output.events.empty());
  EXPECT_TRUE(Shows(HeadlessPicture("set Level 0.25\nset Mode 0.34615384615384615\nset 5 0")));
}

}  // namespace
}  // namespace claptest
