#pragma once

#include <cstdint>

class PXBitmap;

// A rectangle in editor pixels; right and bottom are exclusive for hit tests.
// All four fields 0 means empty.
struct IRectangle {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool IsEmpty() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  // Touching edges on the right and bottom count as meeting, so a rectangle
  // redrawn next to another also redraws the shared edge's neighbour.
  bool Meets(const IRectangle& other) const {
    return right >= other.left && left < other.right && bottom >= other.top && top < other.bottom;
  }
  // Empty when either is empty or they do not meet.
  IRectangle Intersect(const IRectangle& other) const;
  // The smallest rectangle holding both; an empty one adds nothing.
  IRectangle Union(const IRectangle& other) const;
  bool operator==(const IRectangle&) const = default;
};

// Colour components 0..255.
struct IPixelColor {
  int alpha = 0;
  int red = 0;
  int green = 0;
  int blue = 0;

  // The raster colour word alpha << 24 | red << 16 | green << 8 | blue.
  uint32_t Word() const;
  static IPixelColor FromWord(uint32_t word);
  bool operator==(const IPixelColor&) const = default;
};

// A loaded bitmap strip of `frames` equal frames stacked top to bottom. The
// bitmap belongs to the bitmap cache; a null bitmap (an image that could not
// be loaded) has size 0 and draws nothing.
struct IBitmapRef {
  PXBitmap* data = nullptr;
  int width = 0;
  int height = 0;
  int frames = 1;

  int FrameHeight() const { return frames > 0 ? height / frames : height; }
  // One frame's rectangle with its top-left corner at (x, y).
  IRectangle FrameAt(int x, int y) const { return {x, y, x + width, y + FrameHeight()}; }
};

struct ITextStyle {
  char fontName[32] = {};
  int size = 0;
  IPixelColor colour;
  int style = 0;        // 0 normal, 1 bold, 2 italic
  int alignment = 0;    // 0 left, 1 centre, 2 right
  int orientation = 0;  // degrees
};

// How a control's pixels combine with what lies below; weight is the opacity.
enum IBlendKind : int {
  kBlendPlain = 0,    // honours the source's own alpha (also any unlisted kind)
  kBlendReplace = 1,  // copies, alpha ignored
  kBlendAdd = 2,
  kBlendDodge = 3,
};

struct IBlendSpec {
  int kind = kBlendPlain;
  float weight = 1.0f;
};

struct IMouseKeys {
  bool left = false;
  bool right = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

enum IKeyCode : int {
  KeySpace = 0,
  KeyUp = 1,
  KeyDown = 2,
  KeyLeft = 3,
  KeyRight = 4,
  KeyDigit0 = 5,  // ... KeyDigit9 = 14
  KeyA = 15,      // ... KeyZ = 40
  KeyZ = 40,
};
