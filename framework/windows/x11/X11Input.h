#pragma once
// Translation of X pointer and key events into the editor core's terms, kept
// apart from the window so that it can be checked without a display.

#include "framework/editor/EditorTypes.h"

namespace x11 {

// X pointer buttons the editor answers to.
enum PointerButton {
  kButtonLeft = 1,
  kButtonMiddle = 2,
  kButtonRight = 3,
  kWheelUp = 4,
  kWheelDown = 5
};

// The buttons and modifiers at an event. X reports the state from before the
// event, so a press adds its own button and a release removes it, which is
// what a Win32 window sees in the same message.
IMouseKeys MouseKeysFromState(unsigned state, int changedButton, bool pressed);

// The IKeyCode of a key symbol, or -1 for a key the editor swallows. Keys map
// as the Win32 window maps virtual keys, keypad digits 1 to 9, its operator
// keys and F1 to F11 included.
int KeyCodeFromKeysym(unsigned long keysym);

// Decides whether a press completes a double click as a Win32 window class
// with double-click messages would: the same button again within the
// double-click time and inside a small box around the first press. The press
// that completes a double click starts no new one.
class DoubleClickDetector {
 public:
  static constexpr int kBoxWidth = 4;
  static constexpr int kBoxHeight = 4;

  explicit DoubleClickDetector(unsigned long intervalMs) : intervalMs_(intervalMs) {}

  // timeMs is the X server's event time, which wraps around.
  bool Press(int button, int x, int y, unsigned long timeMs);

 private:
  unsigned long intervalMs_;
  bool armed_ = false;
  int button_ = 0;
  int x_ = 0;
  int y_ = 0;
  unsigned long timeMs_ = 0;
};

}  // namespace x11
