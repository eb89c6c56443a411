#pragma once
// The keys an editor window hands its controls, in Win32 virtual-key codes,
// which every window half speaks (the X11 one translates key symbols to them).

// Virtual keys the editor gives meaning to.
constexpr int kVkSpace = 0x20;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkRight = 0x27;
constexpr int kVkDown = 0x28;
constexpr int kVkDigit0 = 0x30;
constexpr int kVkLetterA = 0x41;
constexpr int kVkNumpad1 = 0x61;
constexpr int kVkLastMappedToLetters = 0x7A;  // F11

// The IKeyCode for a virtual key, or -1 for a key the editor swallows. The
// keypad digits 1-9, its operator keys and F1-F11 come out as letters too;
// controls that listen for letters have always received them.
int KeyCodeForVirtualKey(int virtualKey);
