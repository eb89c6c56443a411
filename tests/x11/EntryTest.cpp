#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/editor/EntryValue.h"
#include "framework/windows/x11/X11EntryField.h"

namespace {

using x11::EntryState;
using x11::X11EntryField;
using Key = X11EntryField::Key;

TEST(EntryValue, TextsCommitAsTheWin32BoxCommits) {
  IParameter gain;
  gain.InitContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
  IParameter negated;
  negated.InitContinuous("Cut", 0.0, -10.0, 10.0, 0.1, "dB");
  negated.SetNegatedDisplay(true);
  IParameter onOff;
  onOff.InitEnumerated("Switch", 0, 2);
  onOff.SetDisplayText(0, "Off");
  onOff.SetDisplayText(1, "On");

  struct Case {
    const char* name;
    const IParameter& parameter;
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"plain number", gain, "3.5", 3.5},
      {"leading number of a longer text", gain, " +2.5 dB", 2.5},
      {"negative", gain, "-4", -4.0},
      {"negated display", negated, "3.5", -3.5},
      {"no number", gain, "loud", 0.0},
      {"empty", gain, "", 0.0},
      {"not a number is refused", gain, "nan", 0.0},
      {"infinity is refused", gain, "inf", 0.0},
      {"overflow is refused", gain, "1e999", 0.0},
      {"hexadecimal is not read", gain, "0x5", 0.0},
      {"above the range clamps", gain, "25", 10.0},
      {"display text", onOff, "On", 1.0},
      {"display text is case-sensitive", onOff, "on", 0.0},
  };
  for (const Case& c : cases) {
    const double normalized = EntryValueNormalized(c.parameter, c.text);
    EXPECT_TRUE(std::isfinite(normalized)) << c.name;
    EXPECT_DOUBLE_EQ(normalized, c.parameter.ToNormalized(c.value)) << c.name;
  }
}

TEST(EntryValue, ReadsAtMostThirtyOneCharacters) {
  IParameter gain;
  gain.InitContinuous("Gain", 0.0, 0.0, 1e40, 1.0, "");
  const std::string digits(40, '1');
  EXPECT_DOUBLE_EQ(EntryValueNormalized(gain, digits.c_str()),
                   gain.ToNormalized(std::stod(std::string(31, '1'))));
}

TEST(X11EntryField, TypingEditsTheTextAndEnterOrEscapeEndIt) {
  X11EntryField field;
  field.OpenText("0.50");
  EntryState state = EntryState::kFocused;
  // The shown text is selected: the first key replaces it.
  state = field.Type(Key::kCharacter, "1", state);
  EXPECT_EQ(field.Text(), "1");
  field.SetText("0.50");
  state = field.Type(Key::kBackspace, "", state);
  EXPECT_EQ(field.Text(), "");
  for (const char* c : {"0", ".", "7", "5"}) state = field.Type(Key::kCharacter, c, state);
  state = field.Type(Key::kBackspace, "", state);
  state = field.Type(Key::kCharacter, "\xc3\xa9", state);  // not ASCII: dropped
  state = field.Type(Key::kCharacter, "\t", state);        // not printable: dropped
  EXPECT_EQ(field.Text(), "0.7");
  EXPECT_EQ(state, EntryState::kFocused);
  EXPECT_EQ(field.Type(Key::kEnter, "\r", state), EntryState::kCommit);
  EXPECT_EQ(field.Type(Key::kEscape, "\x1b", state), EntryState::kCancel);
  EXPECT_EQ(field.CommitText(), "0.7");

  field.OpenText("");
  for (int i = 0; i < 40; ++i) field.Type(Key::kCharacter, "9", state);
  EXPECT_EQ(field.Text().size(), static_cast<size_t>(kEntryTextChars));
  for (int i = 0; i < 40; ++i) field.Type(Key::kBackspace, "", state);
  EXPECT_EQ(field.Text(), "");
}

TEST(X11EntryField, ListSelectsTheLastMatchingItemAndMovesWithinItsItems) {
  X11EntryField field;
  field.OpenList({"Off", "On", "On"}, "On");
  EXPECT_EQ(field.Selected(), 2);
  field.Type(Key::kDown, "", EntryState::kFocused);
  EXPECT_EQ(field.Selected(), 2);
  field.Type(Key::kUp, "", EntryState::kFocused);
  field.Type(Key::kUp, "", EntryState::kFocused);
  field.Type(Key::kUp, "", EntryState::kFocused);
  EXPECT_EQ(field.Selected(), 0);
  field.Type(Key::kCharacter, "x", EntryState::kFocused);
  EXPECT_EQ(field.CommitText(), "Off");

  field.OpenList({"Off", "On"}, "Maybe");
  EXPECT_EQ(field.Selected(), -1);
  EXPECT_EQ(field.CommitText(), "");
  field.Type(Key::kDown, "", EntryState::kFocused);
  EXPECT_EQ(field.CommitText(), "Off");
}

}  // namespace
