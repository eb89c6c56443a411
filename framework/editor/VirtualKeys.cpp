/*
 * Maps Win32 virtual-key codes to the editor's IKeyCode values and returns -1 for any key outside
 * the mapped ranges.
 */
#include "framework/editor/VirtualKeys.h"

#include "framework/editor/EditorTypes.h"

int KeyCodeForVirtualKey(int virtualKey) {
  switch (virtualKey) {
    case kVkSpace:
      return KeySpace;
    case kVkUp:
      return KeyUp;
    case kVkDown:
      return KeyDown;
    case kVkLeft:
      return KeyLeft;
    case kVkRight:
      return KeyRight;
    default:
      break;
  }
  if (virtualKey >= kVkDigit0 && virtualKey <= kVkDigit0 + 9) {
    // kVkDigit0 + 3 gives KeyDigit0 + 3, which is 8.
    return KeyDigit0 + (virtualKey - kVkDigit0);
  }
  if (virtualKey >= kVkLetterA && virtualKey <= kVkLetterA + 25) {
    return KeyA + (virtualKey - kVkLetterA);
  }
  if (virtualKey >= kVkNumpad1 && virtualKey <= kVkLastMappedToLetters) {
    // These keys take letter codes in order, from KeyA for kVkNumpad1 through
    // kVkLastMappedToLetters.
    return KeyA + (virtualKey - kVkNumpad1);
  }
  return -1;
}
