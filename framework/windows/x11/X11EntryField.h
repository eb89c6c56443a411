#pragma once
// What the X11 value-entry box holds and how keys edit it, apart from its
// window: a one-line text field, or a list of a parameter's display texts.

#include <string>
#include <vector>

#include "framework/editor/EntryValue.h"
#include "framework/editor/IEditorFrames.h"

namespace x11 {

class X11EntryField {
 public:
  // A text field showing text, all of it selected: the first character typed
  // (or a backspace) replaces it, as in a box whose text is selected on focus.
  void OpenText(const char* text);
  // A list of items with the last one equal to text selected (none if none is).
  void OpenList(std::vector<std::string> items, const char* text);

  bool IsList() const { return list_; }
  const std::string& Text() const { return text_; }
  const std::vector<std::string>& Items() const { return items_; }
  int Selected() const { return selected_; }

  // The text a commit enters: the field's text, or the selected item's (empty
  // when nothing is selected).
  std::string CommitText() const;

  // A key typed into the box: printable characters (in utf8, only single
  // printable ASCII bytes are taken) and the named keys. Returns the state the
  // key asks for: commit on Enter, cancel on Escape, otherwise unchanged.
  enum class Key { kCharacter, kBackspace, kEnter, kEscape, kUp, kDown, kOther };
  EntryState Type(Key key, const char* utf8, EntryState state);

  // Sets the field's text (a refresh), selected again; a list selects the
  // last item equal to it instead.
  void SetText(const char* text);
  // Whether the whole text is selected (drawn highlighted).
  bool AllSelected() const { return selectedAll_; }
  void Select(int index);

 private:
  void SelectItemEqualToText();

  bool list_ = false;
  std::string text_;
  bool selectedAll_ = false;
  std::vector<std::string> items_;
  int selected_ = -1;
};

}  // namespace x11
