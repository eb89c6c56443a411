/*
 * Builds the value-entry box for a control: the text it shows, the names to choose from when the
 * parameter has any, and a rectangle pushed back inside the editor. A list hangs from the
 * control's centre and is sized from its longest name. A text field is centred on the control and
 * is at least 36 by 16.
 */
#include "framework/editor/EntryPlacement.h"

#include <algorithm>

#include "framework/core/IParameter.h"
#include "framework/editor/EntryValue.h"

namespace {

// The names a parameter's value is chosen from: its stretches' or its
// display texts'; none for a typed value.
std::vector<std::string> EntryListItems(const IParameter& parameter) {
  std::vector<std::string> items;
  for (int i = 0; i < parameter.StretchCount(); ++i) items.emplace_back(parameter.StretchName(i));
  // Stretch names win, and display texts are read only when the parameter has no stretches.
  if (items.empty()) {
    for (int i = 0; i < parameter.DisplayTextCount(); ++i) {
      items.emplace_back(parameter.DisplayTextFor(i));
    }
  }
  return items;
}

}  // namespace

EntryPlacement PlaceValueEntry(const IRectangle& controlRect, const IParameter& parameter,
                               int editorWidth, int editorHeight) {
  EntryPlacement placement;
  const int cx = static_cast<int>(static_cast<float>(controlRect.left + controlRect.right) * 0.5f);
  const int cy = static_cast<int>(static_cast<float>(controlRect.top + controlRect.bottom) * 0.5f);
  placement.text = EntryDisplayText(parameter);
  placement.items = EntryListItems(parameter);
  const int count = static_cast<int>(placement.items.size());
  int w = 0;
  int h = 0;
  int x = 0;
  int y = 0;
  if (count > 0) {
    size_t longest = 0;
    for (int i = 0; i < count; ++i) {
      longest = std::max(longest, placement.items[i].size());
      // No break, so with duplicate names the last match is selected.
      if (placement.items[i] == placement.text) placement.selected = i;
    }
    // About 8 pixels per character plus 24 of margin: a 5-character longest name gives 64 wide,
    // and 3 rows give 3*16+2 = 50 high.
    w = 24 + 8 * static_cast<int>(longest);
    h = count * kEntryListRowHeight + 2;
    x = cx - w / 2;
    y = cy;
  } else {
    w = std::max(controlRect.Width(), 36);
    h = std::max(controlRect.Height(), 16);
    x = cx - w / 2;
    y = cy - h / 2;
  }
  // The max with 0 is applied last, so a box wider than the editor starts at the left edge and
  // overhangs the right.
  x = std::max(0, std::min(x, editorWidth - w));
  y = std::max(0, std::min(y, editorHeight - h));
  placement.rect = {x, y, x + w, y + h};
  return placement;
}
