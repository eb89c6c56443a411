#pragma once

// The small value types the editor core, its controls and its windows share.

// Editor pixels; right and bottom are exclusive for hit tests. All zero is
// empty.
struct IRectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
};

// The buttons and modifiers held at a mouse event.
struct IMouseKeys {
  bool left = false;
  bool right = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// Key codes handed to controls.
enum IKeyCode {
  KeySpace = 0,
  KeyUp = 1,
  KeyDown = 2,
  KeyLeft = 3,
  KeyRight = 4,
  KeyDigit0 = 5,
  KeyA = 15,
  KeyZ = 40,
};
