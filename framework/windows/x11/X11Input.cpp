/*
 * Maps X key symbols to the editor's virtual keys and from there to key codes, turns X button and
 * modifier state into IMouseKeys, and tracks presses for double clicks. A key symbol is first
 * looked up in the named-key table, then tested against the runs of consecutive symbols.
 */
#include "framework/windows/x11/X11Input.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <cstdint>
#include <cstdlib>

#include "framework/editor/VirtualKeys.h"

namespace x11 {
namespace {

struct KeysymToVirtualKey {
  unsigned long keysym;
  int virtualKey;
};

// Keys without a run of consecutive symbols; digits, letters, keypad digits
// and function keys are mapped by range below.
constexpr KeysymToVirtualKey kNamedKeys[] = {
    {XK_space, kVkSpace},   {XK_Left, kVkLeft},     {XK_Up, kVkUp},       {XK_Right, kVkRight},
    {XK_Down, kVkDown},     {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},
};

int VirtualKeyFromKeysym(unsigned long keysym) {
  for (const KeysymToVirtualKey& key : kNamedKeys) {
    if (key.keysym == keysym) return key.virtualKey;
  }
  // Runs map by offset. For example XK_7 gives kVkDigit0 + 7, and upper- and lower-case letters
  // give the same code.
  if (keysym >= XK_0 && keysym <= XK_9) return kVkDigit0 + static_cast<int>(keysym - XK_0);
  if (keysym >= XK_A && keysym <= XK_Z) return kVkLetterA + static_cast<int>(keysym - XK_A);
  if (keysym >= XK_a && keysym <= XK_z) return kVkLetterA + static_cast<int>(keysym - XK_a);
  if (keysym >= XK_KP_1 && keysym <= XK_KP_9)
    return kVkNumpad1 + static_cast<int>(keysym - XK_KP_1);
  // Only F1 to F11 fall in this run; XK_F12 and any other unmapped symbol give -1 here.
  if (keysym >= XK_F1 && keysym <= XK_F11) return 0x70 + static_cast<int>(keysym - XK_F1);
  return -1;
}

// Only the left and right buttons have a mask, so the middle and wheel buttons leave the state
// unchanged.
unsigned ButtonMask(int button) {
  switch (button) {
    case kButtonLeft:
      return Button1Mask;
    case kButtonRight:
      return Button3Mask;
    default:
      return 0;
  }
}

}  // namespace

IMouseKeys MouseKeysFromState(unsigned state, int changedButton, bool pressed) {
  const unsigned mask = ButtonMask(changedButton);
  state = pressed ? (state | mask) : (state & ~mask);
  IMouseKeys keys;
  keys.left = (state & Button1Mask) != 0;
  keys.right = (state & Button3Mask) != 0;
  keys.shift = (state & ShiftMask) != 0;
  keys.ctrl = (state & ControlMask) != 0;
  keys.alt = (state & Mod1Mask) != 0;
  return keys;
}

int KeyCodeFromKeysym(unsigned long keysym) {
  return KeyCodeForVirtualKey(VirtualKeyFromKeysym(keysym));
}

bool DoubleClickDetector::Press(int button, int x, int y, unsigned long timeMs) {
  // The time difference is cut to 32 bits, so it stays right across a wrap of the server clock:
  // time 5 after 4294967290 gives 11. The box lets each axis differ by at most 2 pixels.
  const bool completes = armed_ && button == button_ &&
                         static_cast<uint32_t>(timeMs - timeMs_) <= intervalMs_ &&
                         std::abs(x - x_) <= kBoxWidth / 2 && std::abs(y - y_) <= kBoxHeight / 2;
  // A completing press disarms, so a third quick press can only start a new pair.
  armed_ = !completes;
  button_ = button;
  x_ = x;
  y_ = y;
  timeMs_ = timeMs;
  return completes;
}

}  // namespace x11
