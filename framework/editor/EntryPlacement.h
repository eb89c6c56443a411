#pragma once
// Where a parameter's value-entry box goes and what it shows, the same for
// every window system.

#include <string>
#include <vector>

#include "framework/editor/EditorTypes.h"

class IParameter;

// The height of one row of a list box.
constexpr int kEntryListRowHeight = 16;

struct EntryPlacement {
  // In editor coordinates, wholly inside the editor where it fits, so that
  // every row can be reached.
  IRectangle rect;
  // A parameter with display texts is chosen from a list of them, one row
  // each, below the control's centre; any other is typed into a text field
  // over the control.
  std::vector<std::string> items;
  // The value as the parameter shows it, and the last list item equal to it
  // (-1 when none is, or for a text field).
  std::string text;
  int selected = -1;

  bool IsList() const { return !items.empty(); }
};

// Throws std::bad_alloc when the texts cannot be held.
EntryPlacement PlaceValueEntry(const IRectangle& controlRect, const IParameter& parameter,
                               int editorWidth, int editorHeight);
