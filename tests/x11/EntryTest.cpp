/*
 * Checks the X11 entry field without a display: each key goes in through Type, which takes the
 * current EntryState and returns the next one, while the field keeps the text, or the list and its
 * selection, that CommitText reports. Text keys edit or end the entry; list keys move the
 * selection within the items.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/editor/EntryValue.h"
#include "framework/windows/x11/X11EntryField.h"

namespace {

using x11::X11EntryField;
using Key = X11EntryField::Key;

TEST(X11EntryField, TypingEditsTheTextAndEnterOrEscapeEndIt) {
  X11EntryField field;
  field.OpenText("0.50");
  // The state is passed in and taken back on every call, as the editor threads it through.
  EntryState state = EntryState::kFocused;
  // The shown text is selected: the first key replaces it.
  state = field.Type(Key::kCharacter, "1", state);
  EXPECT_EQ(field.Text(), "1");
  field.SetText("0.50");
  state = field.Type(Key::kBackspace, "", state);
  EXPECT_EQ(field.Text(), "");
  for (const char* c : {"0", ".", "7", "5"}) state = field.Type(Key::kCharacter, c, state);
  // "0.75" loses its last character to become "0.7"; the two keys after it add nothing.
  state = field.Type(Key::kBackspace, "", state);
  state = field.Type(Key::kCharacter, "\xc3\xa9", state);  // not ASCII: dropped
  state = field.Type(Key::kCharacter, "\t", state);        // not printable: dropped
  EXPECT_EQ(field.Text(), "0.7");
  EXPECT_EQ(state, EntryState::kFocused);
  // Enter commits and Escape cancels; neither changes the text CommitText then reports.
  EXPECT_EQ(field.Type(Key::kEnter, "\r", state), EntryState::kCommit);
  EXPECT_EQ(field.Type(Key::kEscape, "\x1b", state), EntryState::kCancel);
  EXPECT_EQ(field.CommitText(), "0.7");

  field.OpenText("");
  for (int i = 0; i < 40; ++i) field.Type(Key::kCharacter, "9", state);
  // Forty keys leave only kEntryTextChars characters, and forty backspaces empty it without going
  // past the start.
  EXPECT_EQ(field.Text().size(), static_cast<size_t>(kEntryTextChars));
  for (int i = 0; i < 40; ++i) field.Type(Key::kBackspace, "", state);
  EXPECT_EQ(field.Text(), "");
}

TEST(X11EntryField, ListSelectsTheLastMatchingItemAndMovesWithinItsItems) {
  X11EntryField field;
  // With duplicate items the last match is selected: index 2.
  field.OpenList({"Off", "On", "On"}, "On");
  EXPECT_EQ(field.Selected(), 2);
  field.Type(Key::kDown, "", EntryState::kFocused);
  // Down at the last item stays there; Up three times stops at the first item.
  EXPECT_EQ(field.Selected(), 2);
  field.Type(Key::kUp, "", EntryState::kFocused);
  field.Type(Key::kUp, "", EntryState::kFocused);
  field.Type(Key::kUp, "", EntryState::kFocused);
  EXPECT_EQ(field.Selected(), 0);
  // A character key does not change a list's selection.
  field.Type(Key::kCharacter, "x", EntryState::kFocused);
  EXPECT_EQ(field.CommitText(), "Off");

  field.OpenList({"Off", "On"}, "Maybe");
  // No match selects -1 and commits an empty text; Down from there moves to the first item.
  EXPECT_EQ(field.Selected(), -1);
  EXPECT_EQ(field.CommitText(), "");
  field.Type(Key::kDown, "", EntryState::kFocused);
  EXPECT_EQ(field.CommitText(), "Off");
}

}  // namespace
