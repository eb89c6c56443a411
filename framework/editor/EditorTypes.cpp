/*
 * Rectangle arithmetic and packing of colour components into one 32-bit word. An all-zero
 * rectangle stands for empty, so both set operations check for it before combining edges.
 */
#include "framework/editor/EditorTypes.h"

#include <algorithm>

IRectangle IRectangle::Intersect(const IRectangle& other) const {
  // Touching right or bottom edges count as meeting, so {0,0,10,10} with {10,0,20,10} gives the
  // zero-width {10,0,10,10}, not empty.
  if (IsEmpty() || other.IsEmpty() || !Meets(other)) return {};
  return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
          std::min(bottom, other.bottom)};
}

IRectangle IRectangle::Union(const IRectangle& other) const {
  if (IsEmpty()) return other;
  if (other.IsEmpty()) return *this;
  return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
          std::max(bottom, other.bottom)};
}

uint32_t IPixelColor::Word() const {
  // Each component is cut to its low byte, so an out-of-range 256 packs as 0 instead of spilling
  // into its neighbour.
  const auto byte = [](int c) { return static_cast<uint32_t>(c) & 0xFFu; };
  return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

IPixelColor IPixelColor::FromWord(uint32_t word) {
  return {static_cast<int>(word >> 24), static_cast<int>((word >> 16) & 0xFF),
          static_cast<int>((word >> 8) & 0xFF), static_cast<int>(word & 0xFF)};
}
