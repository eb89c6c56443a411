// The Win32 editor window with a small plug-in of the test's own: real
// windows, real timers, the entry box's system controls.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/core/IParameter.h"
#include "framework/editor/IControl.h"
#include "framework/editor/VirtualKeys.h"
#include "framework/windows/win32/IEditorWin32.h"
#include "raster/PXBitmap.h"
#include "tests/support/TestProcessor.h"
#include "tests/win32/Win32TestHost.h"

namespace {

using win32test::EditorClassRegistered;
using win32test::HostWindow;
using win32test::PumpFor;
using win32test::PumpUntil;

// The host window and the editor share this size; ResizeClosesTheBox grows the width by 20 from
// it.
constexpr int kWidth = 120;
constexpr int kHeight = 80;

// A flat control: the tests are about the window, not the drawing.
class PlainControl : public IControl {
 public:
  // The param index binds the control to a parameter; a right click over the control opens the
  // entry box for that parameter.
  PlainControl(IProcessorBase* plug, IRectangle rect, int param) : IControl(plug, rect, param, 0) {}
  bool Draw(IEditorBase* editor) override {
    // One flat colour over the control's whole rectangle; the result is whatever FillRectangle
    // reports.
    return editor->FillRectangle(IPixelColor{255, 40, 40, 40}, Rect(), nullptr);
  }
};

// Parameter 0: "Offset", -10 .. 10, shown negated. Parameter 1: a switch with
// the texts "Off" and "On". Each has a control of its own.
class EntryPlug : public TestProcessor {
 public:
  EntryPlug() : TestProcessor(2, "1-1", 0) {
    // Range -10 to 10 with step 0.1 and default 0, so a value untouched by a test reads exactly
    // 0.0.
    Parameter(0)->InitContinuous("Offset", 0.0, -10.0, 10.0, 0.1, "");
    // With the display negated, the text typed into the box is the negation of the stored value:
    // typing 3.5 stores -3.5.
    Parameter(0)->SetNegatedDisplay(true);
    // Two states with default 0, so the combo box opens on its first item, "Off".
    Parameter(1)->InitEnumerated("Switch", 0, 2);
    Parameter(1)->SetDisplayText(0, "Off");
    Parameter(1)->SetDisplayText(1, "On");
  }
};

// The two rectangles are disjoint and inside the 120 x 80 window; the point (100, 70) used in
// RightPressWhileTheBoxIsOpenCancels lies below both.
constexpr IRectangle kOffsetRect{10, 10, 50, 40};
constexpr IRectangle kSwitchRect{60, 10, 110, 40};

// Each test gets a fresh plug, host window and open editor window.
struct EntryFixture : ::testing::Test {
  EntryFixture() : host(kWidth, kHeight) {
    // The editor is reached afterwards only through plug.Editor(), which the cast in Editor()
    // relies on.
    auto* editor = new IEditorWin32(&plug, kWidth, kHeight, 0);
    editor->AddControl(new PlainControl(&plug, kOffsetRect, 0));
    editor->AddControl(new PlainControl(&plug, kSwitchRect, 1));
    plug.AttachEditor(editor);
    // Null when opening fails; each test asserts on it before using it.
    window = static_cast<HWND>(Editor().OpenEditorWindow(host.Handle()));
  }
  // The destructor body runs before the members are destroyed, so the editor closes while host and
  // plug still exist, even after a test has destroyed the host's window itself.
  ~EntryFixture() override { Editor().CloseEditorWindow(); }

  IEditorWin32& Editor() { return *static_cast<IEditorWin32*>(plug.Editor()); }

  void Press(UINT message, WPARAM keys, int x, int y) {
    // SendMessageA is handled by the editor's window procedure before it returns, so the effect is
    // visible on the next line without pumping; x and y are client coordinates packed into lParam.
    SendMessageA(window, message, keys, MAKELPARAM(x, y));
  }
  // A right press and release over the rectangle's centre.
  void RightClick(const IRectangle& r) {
    // For kOffsetRect this gives (30, 25); for kSwitchRect (85, 25).
    const int x = (r.left + r.right) / 2;
    const int y = (r.top + r.bottom) / 2;
    Press(WM_RBUTTONDOWN, MK_RBUTTON, x, y);
    // No button is held once the release is sent, so its key state is 0.
    Press(WM_RBUTTONUP, 0, x, y);
  }
  bool WaitForBoxClosed() {
    // The box is closed on one of the editor's timer ticks, not at once, so messages are pumped
    // until it is gone; false after PumpUntil's default timeout.
    return PumpUntil([&] { return Editor().Window().EntryBox() == nullptr; });
  }
  std::string BoxClass() {
    // Zero-initialised and long enough for "Edit" and "ComboBox"; a longer class name would be cut
    // off.
    char name[32] = {};
    GetClassNameA(Editor().Window().EntryBox(), name, sizeof name);
    return name;
  }

  // Declared before host, so plug is built first and destroyed last, after the host window is
  // gone.
  EntryPlug plug;
  HostWindow host;
  HWND window = nullptr;
};

// Upper and lower case letters map to the same codes, digit codes run consecutively from
// KeyDigit0, and keys without a mapping give -1.
TEST(Win32EditorTables, VirtualKeysMapToKeyCodes) {
  struct Case {
    int key;
    int code;
  } const cases[] = {
      {VK_SPACE, KeySpace}, {VK_UP, KeyUp},   {VK_DOWN, KeyDown},   {VK_LEFT, KeyLeft},
      {VK_RIGHT, KeyRight}, {'0', KeyDigit0}, {'9', KeyDigit0 + 9}, {'A', KeyA},
      {'Z', KeyZ},          {0x61, KeyA},     {0x7A, KeyZ},         {VK_NUMPAD0, -1},
      {VK_F12, -1},         {VK_RETURN, -1},  {VK_ESCAPE, -1},      {0x5B, -1},
  };
  // The key is printed so a failing case can be told from the others.
  for (const Case& c : cases) EXPECT_EQ(KeyCodeForVirtualKey(c.key), c.code) << "key " << c.key;
}

// The directory keeps its trailing backslash; a bare file name, a path ending in a separator, the
// empty path and null all expect an empty string.
TEST(Win32EditorTables, DirectoryOfAPath) {
  struct Case {
    const char* path;
    const char* directory;
  } const cases[] = {
      {"C:\\Hosts\\host.exe", "C:\\Hosts\\"},
      {"C:\\host.exe", "C:\\"},
      {"host.exe", ""},
      {"C:\\Hosts\\", ""},
      {"", ""},
      {nullptr, ""},
  };
  for (const Case& c : cases) {
    GrowBuf out;
    SetDirectoryOfPath(&out, c.path);
    // Data() must not be null even for an empty result, which also keeps EXPECT_STREQ off a null
    // pointer.
    ASSERT_NE(out.Data(), nullptr);
    EXPECT_STREQ(static_cast<const char*>(out.Data()), c.directory) << (c.path ? c.path : "null");
  }
}

// The editor code is linked into this test program, so host and module directory are both the
// directory of the running executable.
TEST(Win32EditorTables, HostDirectoryIsThatOfTheRunningProgram) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string expected = path;
  // Keeps the last backslash: "C:\Hosts\host.exe" becomes "C:\Hosts\".
  expected.erase(expected.rfind('\\') + 1);
  // A null plug and no window: the directory queries need neither.
  IEditorWin32 editor(nullptr, 10, 10, 0);
  GrowBuf out;
  editor.HostDirectory(&out);
  EXPECT_EQ(static_cast<const char*>(out.Data()), expected);
  // The same buffer is reused; the check shows the second call replaces the text rather than
  // appending to it.
  editor.ModuleDirectory(&out);
  EXPECT_EQ(static_cast<const char*>(out.Data()), expected);
}

// Resource 300 of this program is a PNG image.
TEST(Win32EditorTables, DecodeModuleImageChoosesTheDecoderByExtension) {
  // The cases show the choice rests on the name's ending, in either case: even "xpng" with no dot
  // decodes, while a bare "png", other endings, a trailing dot and the empty name give null.
  struct Case {
    const char* name;
    bool decoded;
  } const cases[] = {
      {"img/background.png", true},
      {"img/background.PNG", true},
      {"a.b.png", true},
      {"xpng", true},
      {"png", false},
      {"img/background.gif", false},
      {"img/background.jpg", false},  // the JPEG decoder finds no JPEG resource 300
      {"img/background.", false},
      {"", false},
  };
  IEditorWin32 editor(nullptr, 10, 10, 0);
  for (const Case& c : cases) {
    // The caller owns the returned bitmap; it is deleted each round, a null one included.
    PXBitmap* bitmap = editor.DecodeModuleImage(300, c.name);
    EXPECT_EQ(bitmap != nullptr, c.decoded) << c.name;
    delete bitmap;
  }
  // A null name yields null rather than a decoded image.
  EXPECT_EQ(editor.DecodeModuleImage(300, nullptr), nullptr);
}

// The period is 1000 ms divided by the frame rate, truncated: 24 gives 41, 30 gives 33, 60 gives
// 16; a rate of 0 falls back to 24's period.
TEST(Win32EditorWindow, TimerPeriodFollowsTheFrameRate) {
  struct Case {
    int frameRate;
    UINT periodMs;
  } const cases[] = {{0, 41}, {24, 41}, {30, 33}, {60, 16}};
  HostWindow host(kWidth, kHeight);
  for (const Case& c : cases) {
    // A new editor per case, closed before the next, so each case opens its own window.
    IEditorWin32 editor(nullptr, kWidth, kHeight, c.frameRate);
    ASSERT_NE(editor.OpenEditorWindow(host.Handle()), nullptr);
    EXPECT_EQ(editor.Window().TimerPeriodMs(), c.periodMs) << c.frameRate;
    editor.CloseEditorWindow();
  }
}

// The window class is registered on the first open and unregistered only when the last open editor
// window closes.
TEST(Win32EditorWindow, ClassRegisteredOnceWhileAnyWindowIsOpen) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  HostWindow host(kWidth, kHeight);
  IEditorWin32 first(nullptr, kWidth, kHeight, 0);
  IEditorWin32 second(nullptr, kWidth, kHeight, 0);
  // Relies on no earlier test leaving an editor window open.
  EXPECT_FALSE(EditorClassRegistered(module));
  HWND a = static_cast<HWND>(first.OpenEditorWindow(host.Handle()));
  HWND b = static_cast<HWND>(second.OpenEditorWindow(host.Handle()));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_TRUE(EditorClassRegistered(module));
  first.CloseEditorWindow();
  // Closing destroys the window before the call returns.
  EXPECT_FALSE(IsWindow(a));
  EXPECT_TRUE(EditorClassRegistered(module));
  EXPECT_TRUE(IsWindow(b));
  second.CloseEditorWindow();
  EXPECT_FALSE(EditorClassRegistered(module));
  // Closing again, or a window that could not be made, changes nothing.
  second.CloseEditorWindow();
  // A null parent makes opening fail with null, and the failed open leaves no class registered.
  EXPECT_EQ(first.OpenEditorWindow(nullptr), nullptr);
  EXPECT_FALSE(EditorClassRegistered(module));
}

// The editor window is a child of the host's, so it dies with it; the editor notices, yet keeps
// the class registered until the host's own close.
TEST(Win32EditorWindow, ParentDestroyedBeforeTheEditorIsClosed) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  IEditorWin32 editor(nullptr, kWidth, kHeight, 0);
  {
    // The inner scope makes HostWindow's destructor destroy the parent at the closing brace.
    HostWindow host(kWidth, kHeight);
    ASSERT_NE(editor.OpenEditorWindow(host.Handle()), nullptr);
  }
  EXPECT_FALSE(editor.IsWindowOpen());
  EXPECT_EQ(editor.WindowHandle(), nullptr);
  // The host's close comes late; only then may the class go.
  EXPECT_TRUE(EditorClassRegistered(module));
  editor.CloseEditorWindow();
  EXPECT_FALSE(EditorClassRegistered(module));
  HostWindow again(kWidth, kHeight);
  // After that late close the editor opens again normally.
  EXPECT_NE(editor.OpenEditorWindow(again.Handle()), nullptr);
  editor.CloseEditorWindow();
  EXPECT_FALSE(EditorClassRegistered(module));
}

TEST_F(EntryFixture, EnterCommitsTheNegatedNumber) {
  ASSERT_NE(window, nullptr);
  RightClick(kOffsetRect);
  ASSERT_NE(Editor().Window().EntryBox(), nullptr);
  // A continuous parameter gets a plain "Edit" control.
  EXPECT_EQ(BoxClass(), "Edit");
  EXPECT_EQ(GetDlgCtrlID(Editor().Window().EntryBox()), win32::Win32EditorWindow::kEntryBoxId);
  SetFocus(Editor().Window().EntryBox());
  // The box's state follows the focus; it reads focused once SetFocus reaches it.
  EXPECT_EQ(Editor().Window().EntryBoxState(), EntryState::kFocused);
  SendMessageA(Editor().Window().EntryBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("3.5"));
  SendMessageA(Editor().Window().EntryBox(), WM_KEYDOWN, VK_RETURN, 0);
  // Enter only marks the commit; the value is written and the box closed on a later timer tick,
  // hence the wait before the value is checked.
  EXPECT_EQ(Editor().Window().EntryBoxState(), EntryState::kCommit);
  ASSERT_TRUE(WaitForBoxClosed());
  EXPECT_DOUBLE_EQ(plug.Parameter(0)->Value(), -3.5);
}

// Enter asks for the commit; the box losing the focus before the next tick
// (the user clicks into the host) must not drop it.
TEST_F(EntryFixture, CommitSurvivesTheBoxLosingTheFocus) {
  ASSERT_NE(window, nullptr);
  RightClick(kOffsetRect);
  HWND box = Editor().Window().EntryBox();
  ASSERT_NE(box, nullptr);
  SetFocus(box);
  SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("-2"));
  SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
  // The focus leaves after Enter but before a tick; the pending commit must stay in place, and
  // "-2" then stores 2.0 because of the negated display.
  SetFocus(host.Handle());
  EXPECT_EQ(Editor().Window().EntryBoxState(), EntryState::kCommit);
  ASSERT_TRUE(WaitForBoxClosed());
  EXPECT_DOUBLE_EQ(plug.Parameter(0)->Value(), 2.0);
}

// A resize deletes the controls; a box left open would commit into a deleted
// one.
TEST_F(EntryFixture, ResizeClosesTheBox) {
  ASSERT_NE(window, nullptr);
  RightClick(kOffsetRect);
  HWND box = Editor().Window().EntryBox();
  ASSERT_NE(box, nullptr);
  SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4"));
  SendMessageA(box, WM_KEYDOWN, VK_RETURN, 0);
  // Resizing closes the box at once, without waiting for a tick, and the commit asked for by Enter
  // is dropped.
  Editor().ResizeEditor(kWidth + 20, kHeight);
  EXPECT_EQ(Editor().Window().EntryBox(), nullptr);
  EXPECT_FALSE(IsWindow(box));
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, kWidth + 20);
  // Pumping gives any leftover commit a chance to run; the value must stay at its default.
  PumpFor(100);
  EXPECT_EQ(plug.Parameter(0)->Value(), 0.0);
}

TEST_F(EntryFixture, ComboChoosingOnCommitsOne) {
  ASSERT_NE(window, nullptr);
  RightClick(kSwitchRect);
  HWND box = Editor().Window().EntryBox();
  ASSERT_NE(box, nullptr);
  // An enumerated parameter gets a "ComboBox" with one item per display text, opened on the
  // current value.
  EXPECT_EQ(BoxClass(), "ComboBox");
  EXPECT_EQ(SendMessageA(box, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(box, CB_GETCURSEL, 0, 0), 0);
  // The user moves the closed list on by one, as the down key does.
  SetFocus(box);
  SendMessageA(box, WM_KEYDOWN, VK_DOWN, 0);
  // Moving the selection commits by itself, without Enter: "On" stores 1.0.
  ASSERT_TRUE(WaitForBoxClosed());
  EXPECT_DOUBLE_EQ(plug.Parameter(1)->Value(), 1.0);
}

TEST_F(EntryFixture, RightPressWhileTheBoxIsOpenCancels) {
  ASSERT_NE(window, nullptr);
  // The same cancel runs once with the box unfocused and once focused.
  for (bool focused : {false, true}) {
    RightClick(kOffsetRect);
    HWND box = Editor().Window().EntryBox();
    ASSERT_NE(box, nullptr);
    if (focused) SetFocus(box);
    SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("7"));
    // A right press outside the box and both controls cancels the entry; the typed "7" is
    // discarded and the value stays 0.
    Press(WM_RBUTTONDOWN, MK_RBUTTON, 100, 70);
    EXPECT_EQ(Editor().Window().EntryBoxState(), EntryState::kCancel);
    ASSERT_TRUE(WaitForBoxClosed()) << focused;
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(plug.Parameter(0)->Value(), 0.0) << focused;
    // The release is sent after the checks, so the next round starts with the button up.
    Press(WM_RBUTTONUP, 0, 100, 70);
  }
}

TEST_F(EntryFixture, ClosingWithTheBoxOpenThenReopening) {
  ASSERT_NE(window, nullptr);
  RightClick(kOffsetRect);
  HWND box = Editor().Window().EntryBox();
  ASSERT_NE(box, nullptr);
  SetFocus(box);
  // Closing the editor destroys an open box with it and clears the editor's pointer to it.
  Editor().CloseEditorWindow();
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(Editor().Window().EntryBox(), nullptr);

  window = static_cast<HWND>(Editor().OpenEditorWindow(host.Handle()));
  ASSERT_NE(window, nullptr);
  RightClick(kOffsetRect);
  ASSERT_NE(Editor().Window().EntryBox(), nullptr);
  // Also when the host destroys its window under an open box.
  host.Destroy();
  EXPECT_EQ(Editor().Window().EntryBox(), nullptr);
  EXPECT_FALSE(Editor().IsWindowOpen());
}

// The right press opens the box under the pointer; the release must not reach
// the box, whose own context menu would hold the host in a modal loop.
TEST_F(EntryFixture, RightClickThatOpensTheBoxShowsNoContextMenu) {
  ASSERT_NE(window, nullptr);
  POINT centre{(kOffsetRect.left + kOffsetRect.right) / 2,
               (kOffsetRect.top + kOffsetRect.bottom) / 2};
  ClientToScreen(window, &centre);
  // The host must be in the foreground for the system to route the real input to its child
  // windows.
  SetForegroundWindow(host.Handle());
  SetCursorPos(centre.x, centre.y);
  // Lets the pointer move be processed before the button input arrives.
  PumpFor(50);
  win32test::MenuWatch watch;
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
  // Real input goes through the system's input queue, so the release reaches whatever window lies
  // under the pointer once the box has opened, as a user's click would.
  ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
  ASSERT_TRUE(PumpUntil([&] { return Editor().Window().EntryBox() != nullptr; }));
  // Gives a context menu time to appear before the watch is checked.
  PumpFor(300);
  EXPECT_FALSE(watch.MenuSeen());
  // No window may be left holding the mouse capture after the click.
  EXPECT_EQ(GetCapture(), nullptr);
  // A right click on the box itself later: no menu either.
  HWND box = Editor().Window().EntryBox();
  // WM_CONTEXTMENU carries screen coordinates, which centre already holds.
  SendMessageA(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box), MAKELPARAM(centre.x, centre.y));
  PumpFor(100);
  EXPECT_FALSE(watch.MenuSeen());
}

}  // namespace
