/*
 * Holds the state of the entry box in one of two modes. In text mode the whole text starts
 * selected, so the first character typed replaces it. In list mode the choice is the item equal to
 * the current text. Type applies one key and returns the state to request, and CommitText gives
 * the text that an accepted entry yields.
 */
#include "framework/windows/x11/X11EntryField.h"

#include <utility>

namespace x11 {

void X11EntryField::OpenText(const char* text) {
  list_ = false;
  text_ = text;
  selectedAll_ = true;
  items_.clear();
  selected_ = -1;
}

// The items are moved in, and the choice becomes the item matching text, or none.
void X11EntryField::OpenList(std::vector<std::string> items, const char* text) {
  list_ = true;
  text_ = text;
  selectedAll_ = false;
  items_ = std::move(items);
  SelectItemEqualToText();
}

void X11EntryField::SetText(const char* text) {
  text_ = text;
  if (list_) {
    SelectItemEqualToText();
  } else {
    selectedAll_ = true;
  }
}

// With duplicate items the last match wins; with no match the choice is -1.
void X11EntryField::SelectItemEqualToText() {
  selected_ = -1;
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    if (items_[i] == text_) selected_ = i;
  }
}

std::string X11EntryField::CommitText() const {
  if (!list_) return text_;
  // A list with nothing chosen commits the empty string.
  return selected_ >= 0 ? items_[selected_] : std::string();
}

void X11EntryField::Select(int index) {
  if (index >= 0 && index < static_cast<int>(items_.size())) selected_ = index;
}

// Enter asks to commit and Escape to cancel. Every other key edits the field and returns the state
// it was given.
EntryState X11EntryField::Type(Key key, const char* utf8, EntryState state) {
  switch (key) {
    case Key::kEnter:
      return EntryState::kCommit;
    case Key::kEscape:
      return EntryState::kCancel;
    case Key::kUp:
      // Up with nothing chosen picks item 0; at item 0 the request for -1 is refused, so the
      // choice stays at 0. Down at the last item also stays put.
      if (list_) Select(selected_ < 0 ? 0 : selected_ - 1);
      return state;
    case Key::kDown:
      if (list_) Select(selected_ + 1);
      return state;
    case Key::kBackspace:
      if (list_) return state;
      // With "12" all selected, Backspace leaves "", while unselected "12" becomes "1". After
      // either, the selection is off.
      if (selectedAll_) text_.clear();
      if (!text_.empty()) text_.pop_back();
      selectedAll_ = false;
      return state;
    case Key::kCharacter:
      // Only a single printable ASCII character is typed, so multibyte UTF-8 input is dropped.
      // Typing stops at kEntryTextChars characters.
      if (!list_ && utf8 != nullptr && utf8[0] >= ' ' && utf8[0] < 0x7F && utf8[1] == '\0') {
        if (selectedAll_) text_.clear();
        selectedAll_ = false;
        if (static_cast<int>(text_.size()) < kEntryTextChars) text_ += utf8[0];
      }
      return state;
    case Key::kOther:
      break;
  }
  return state;
}

}  // namespace x11
