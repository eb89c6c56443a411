// Before the X headers, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>
#include <vector>

#include "framework/windows/x11/X11Input.h"

namespace {

// Pins the keysym to key-code table; -1 means the key is swallowed. Upper- and lower-case letters
// give the same code. Keypad digits 1 to 9, the keypad operators and F1 to F11 fold into the
// letter codes: keypad 1 gives KeyA, keypad 9 KeyA + 8, keypad * KeyA + 9, keypad / KeyA + 14, F1
// KeyA + 15 and F11 KeyZ.
TEST(X11Input, KeysMapAsTheWin32WindowMapsVirtualKeys) {
  struct Case {
    const char* name;
    unsigned long keysym;
    int expected;
  };
  const Case cases[] = {
      {"space", XK_space, KeySpace},
      {"up", XK_Up, KeyUp},
      {"down", XK_Down, KeyDown},
      {"left", XK_Left, KeyLeft},
      {"right", XK_Right, KeyRight},
      {"digit 0", XK_0, KeyDigit0},
      {"digit 9", XK_9, KeyDigit0 + 9},
      {"capital A", XK_A, KeyA},
      {"small z", XK_z, KeyZ},
      {"keypad 1", XK_KP_1, KeyA},
      {"keypad 9", XK_KP_9, KeyA + 8},
      {"keypad *", XK_KP_Multiply, KeyA + 9},
      {"keypad /", XK_KP_Divide, KeyA + 14},
      {"F1", XK_F1, KeyA + 15},
      {"F11", XK_F11, KeyZ},
      {"F12 swallowed", XK_F12, -1},
      {"keypad 0 swallowed", XK_KP_0, -1},
      {"return swallowed", XK_Return, -1},
      {"comma swallowed", XK_comma, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(x11::KeyCodeFromKeysym(c.keysym), c.expected) << c.name;
}

TEST(X11Input, PressCarriesItsButtonAndReleaseDropsIt) {
  // X reports a button event's state from before the event, so a left press with Shift has no
  // Button1Mask. left must still be set, from the pressed button.
  const IMouseKeys press = x11::MouseKeysFromState(ShiftMask, x11::kButtonLeft, true);
  EXPECT_TRUE(press.left);
  EXPECT_FALSE(press.right);
  EXPECT_TRUE(press.shift);
  // On the right release, the state still holds Button3Mask, but the released button is dropped
  // while the held left button stays.
  const IMouseKeys release = x11::MouseKeysFromState(
      Button1Mask | Button3Mask | ControlMask | Mod1Mask, x11::kButtonRight, false);
  EXPECT_TRUE(release.left);
  EXPECT_FALSE(release.right);
  EXPECT_TRUE(release.ctrl);
  EXPECT_TRUE(release.alt);
  EXPECT_FALSE(release.shift);
}

// The interval is 500 ms and inclusive: 500 ms later completes, 501 does not. A 1-pixel move still
// counts, a 3-pixel move does not. A completed pair resets, so a third press starts a new pair. In
// the wrap case the second time lies past 2^32, where a 32-bit server time wraps to 0x50; either
// way the gap is 0x150 = 336 ms.
TEST(X11Input, DoubleClicksNeedTheSameButtonSoonAndNearby) {
  struct Press {
    int button;
    int x;
    int y;
    unsigned long timeMs;
    bool completes;
  };
  struct Case {
    const char* name;
    std::vector<Press> presses;
  };
  const Case cases[] = {
      {"quick second press", {{1, 10, 10, 1000, false}, {1, 11, 9, 1300, true}}},
      {"at the interval", {{1, 10, 10, 1000, false}, {1, 10, 10, 1500, true}}},
      {"too slow", {{1, 10, 10, 1000, false}, {1, 10, 10, 1501, false}}},
      {"moved too far", {{1, 10, 10, 1000, false}, {1, 13, 10, 1100, false}}},
      {"other button", {{1, 10, 10, 1000, false}, {3, 10, 10, 1100, false}}},
      {"third press starts anew",
       {{1, 10, 10, 1000, false},
        {1, 10, 10, 1100, true},
        {1, 10, 10, 1200, false},
        {1, 10, 10, 1300, true}}},
      {"server time wraps", {{1, 5, 5, 0xFFFFFF00ul, false}, {1, 5, 5, 0x100000050ul, true}}},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh detector, so no case inherits a pending first press from another.
    x11::DoubleClickDetector detector(500);
    for (size_t i = 0; i < c.presses.size(); ++i) {
      const Press& p = c.presses[i];
      EXPECT_EQ(detector.Press(p.button, p.x, p.y, p.timeMs), p.completes)
          << c.name << " press " << i;
    }
  }
}

}  // namespace
