// The value-entry box as every window drives it: what a text enters, where
// the box goes, and the frames that carry out its requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "framework/core/IParameter.h"
#include "framework/editor/EntryValue.h"
#include "framework/editor/IEditorFrames.h"
#include "framework/editor/IWindowClient.h"

namespace {

// Names stretches 0, 1 and 2 for the three stretches given to SetStretchNames.
const char* IntervalName(int stretch) {
  static constexpr const char* kNames[] = {"fifth down", "unison",
                                           "major second up to major third up"};
  return kNames[stretch];
}

// Gain and the negated-display cut span -10..10. The on/off switch has two display texts, and the
// interval spans 0..1 in three named stretches.
struct Parameters {
  Parameters() {
    interval.InitContinuous("Interval", 0.0, 0.0, 1.0, 0.001, "");
    interval.SetStretchNames(3, &IntervalName);
    gain.InitContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
    negated.InitContinuous("Cut", 0.0, -10.0, 10.0, 0.1, "dB");
    negated.SetNegatedDisplay(true);
    onOff.InitEnumerated("Switch", 0, 2);
    onOff.SetDisplayText(0, "Off");
    onOff.SetDisplayText(1, "On");
  }
  IParameter gain;
  IParameter negated;
  IParameter onOff;
  IParameter interval;
};

TEST(EntryValue, OnlyAFinitePlainNumberOrAShownTextEntersAValue) {
  const Parameters p;
  struct Case {
    const char* name;
    const IParameter& parameter;
    const char* text;
    bool enters;
    double value;
  };
  const Case cases[] = {
      {"plain number", p.gain, "3.5", true, 3.5},
      {"blanks around it", p.gain, " \t3.5 \r\n", true, 3.5},
      {"plus sign", p.gain, "+2.5", true, 2.5},
      {"negative", p.gain, "-4", true, -4.0},
      {"point first", p.gain, ".5", true, 0.5},
      {"point last", p.gain, "5.", true, 5.0},
      {"exponent", p.gain, "25e-1", true, 2.5},
      {"negated display", p.negated, "3.5", true, -3.5},
      {"above the range clamps", p.gain, "25", true, 10.0},
      {"display text", p.onOff, "On", true, 1.0},
      {"stretch name", p.interval, "unison", true, 0.75},
      {"the last stretch", p.interval, "major second up to major third up", true, 1.0},
      {"a word", p.gain, "loud", false, 0.0},
      {"empty", p.gain, "", false, 0.0},
      {"blanks only", p.gain, "  ", false, 0.0},
      {"not a number", p.gain, "nan", false, 0.0},
      {"infinity", p.gain, "inf", false, 0.0},
      {"negative infinity", p.gain, "-inf", false, 0.0},
      {"overflow", p.gain, "1e999", false, 0.0},
      {"hexadecimal", p.gain, "0x5", false, 0.0},
      {"text after the number", p.gain, "0.5abc", false, 0.0},
      {"the unit after the number", p.gain, "2.5 dB", false, 0.0},
      {"two signs", p.gain, "+-5", false, 0.0},
      {"a sign alone", p.gain, "-", false, 0.0},
      {"a point alone", p.gain, ".", false, 0.0},
      {"decimal comma", p.gain, "0,5", false, 0.0},
      {"display text is case-sensitive", p.onOff, "on", false, 0.0},
      {"a number for a named value", p.onOff, "1", false, 0.0},
      {"a number for a named stretch", p.interval, "0.5", false, 0.0},
      {"a cut stretch name", p.interval, "major second up to major third", false, 0.0},
      {"stretch name is case-sensitive", p.interval, "Unison", false, 0.0},
  };
  for (const Case& c : cases) {
    // The sentinel lies outside every parameter's range, so a failed entry must leave the
    // out-parameter unwritten.
    constexpr double kUntouched = -7.0;
    double normalized = kUntouched;
    // A parameter with display texts or stretch names accepts only those exact names, and a number
    // for it fails.
    EXPECT_EQ(EntryValueNormalized(c.parameter, c.text, &normalized), c.enters) << c.name;
    EXPECT_DOUBLE_EQ(normalized, c.enters ? c.parameter.ToNormalized(c.value) : kUntouched)
        << c.name;
  }
  double normalized = 0.0;
  EXPECT_FALSE(EntryValueNormalized(p.gain, nullptr, &normalized));
}

// Forty ones are given, but only the first 31 are parsed, about 1.1e30. The range reaches 1e40, so
// that value is not clamped and can be compared exactly.
TEST(EntryValue, ReadsAtMostThirtyOneCharacters) {
  IParameter gain;
  gain.InitContinuous("Gain", 0.0, 0.0, 1e40, 1.0, "");
  const std::string digits(40, '1');
  double normalized = 0.0;
  ASSERT_TRUE(EntryValueNormalized(gain, digits.c_str(), &normalized));
  EXPECT_DOUBLE_EQ(normalized, gain.ToNormalized(std::stod(std::string(31, '1'))));
}

// Worked example: control (60, 50, 70, 60) has its centre at (65, 55), so a 36 x 16 field spans
// 47..83 and 47..63. At the bottom right, the same field is pushed back to end at 200 and 100. The
// two-row list is 48 x 34. Under control (50, 20, 90, 40) it spans 46..94 from the centre row 30
// down to 64. Lower down, it is lifted to end at 100.
TEST(EntryPlacement, TheBoxSitsOverTheControlInsideTheEditor) {
  Parameters p;
  struct Case {
    const char* name;
    const IParameter& parameter;
    IRectangle control;
    IRectangle box;
  };
  // An editor of 200 x 100. A text field is the control's size (at least
  // 36 x 16) around its centre; a list of two rows ("Switch": 24 + 8 x 3
  // wide, 2 x 16 + 2 high) hangs from the centre.
  const Case cases[] = {
      {"field over the control", p.gain, {50, 40, 90, 70}, {50, 40, 90, 70}},
      {"field at least 36 x 16", p.gain, {60, 50, 70, 60}, {47, 47, 83, 63}},
      {"field held inside at the left", p.gain, {0, 0, 10, 10}, {0, 0, 36, 16}},
      {"field held inside at the bottom right", p.gain, {190, 95, 200, 100}, {164, 84, 200, 100}},
      {"list below the centre", p.onOff, {50, 20, 90, 40}, {46, 30, 94, 64}},
      {"list held inside at the bottom", p.onOff, {50, 80, 90, 100}, {46, 66, 94, 100}},
  };
  for (const Case& c : cases) {
    const EntryPlacement placement = PlaceValueEntry(c.control, c.parameter, 200, 100);
    EXPECT_EQ(placement.rect.left, c.box.left) << c.name;
    EXPECT_EQ(placement.rect.top, c.box.top) << c.name;
    EXPECT_EQ(placement.rect.right, c.box.right) << c.name;
    EXPECT_EQ(placement.rect.bottom, c.box.bottom) << c.name;
  }
  const EntryPlacement list = PlaceValueEntry({0, 0, 10, 10}, p.onOff, 200, 100);
  EXPECT_EQ(list.items, (std::vector<std::string>{"Off", "On"}));
  EXPECT_EQ(list.text, "Off");
  EXPECT_EQ(list.selected, 0);
  // Named stretches are a list too; the value shows as its stretch's name.
  p.interval.SetNormalized(0.6);
  const EntryPlacement stretches = PlaceValueEntry({0, 0, 10, 10}, p.interval, 400, 100);
  EXPECT_EQ(stretches.items, (std::vector<std::string>{"fifth down", "unison",
                                                       "major second up to major third up"}));
  EXPECT_EQ(stretches.text, "unison");
  EXPECT_EQ(stretches.selected, 1);
  EXPECT_EQ(EntryDisplayText(p.interval), "unison");
  // The cut parameter has no named values, so it opens a plain text field showing its value 0.
  const EntryPlacement field = PlaceValueEntry({0, 0, 10, 10}, p.negated, 200, 100);
  EXPECT_FALSE(field.IsList());
  EXPECT_EQ(field.text, "0");
}

// A window and an editor in one: records what the frames ask of each.
class FakeWindow : public IFrameWindow, public IWindowClient {
 public:
  void PaintFrame(const IRectangle&) override { ++paints; }
  // showable decides whether OpenEntry succeeds. The text the window is asked to show is kept as
  // the box's text.
  bool ShowEntryBox(const EntryPlacement& placement) override {
    boxText = placement.text;
    return showable;
  }
  void SetEntryBoxText(const char* text) override { boxText = text; }
  std::string EntryBoxText() override { return boxText; }
  void RemoveEntryBox() override { ++removals; }

  void DispatchMouseDown(int, int, const IMouseKeys&) override {}
  void DispatchMouseUp(int, int, const IMouseKeys&) override {}
  void DispatchMouseDrag(int, int, const IMouseKeys&) override {}
  bool DispatchDoubleClick(int, int, const IMouseKeys&) override { return false; }
  void DispatchWheel(int, int, const IMouseKeys&, int) override {}
  bool DispatchMouseOver(int, int, const IMouseKeys&) override { return false; }
  void DispatchMouseLeave() override {}
  void DispatchKey(int, int, int) override {}
  void MarkAllControlsDirty() override { dirty = true; }
  // Reports the rectangle (0, 0, 10, 10) once per setting of dirty, and counts every call so tests
  // can see whether a redraw was attempted.
  bool CollectDirty(IRectangle& rect) override {
    ++collects;
    if (dirty) rect = {0, 0, 10, 10};
    const bool was = dirty;
    dirty = false;
    return was;
  }
  bool RedrawRect(const IRectangle&) override { return true; }
  const uint32_t* SurfacePixels() override { return nullptr; }
  int SurfaceRowSpan() override { return 0; }
  void AcceptEntryValue(double normalized) override { accepted.push_back(normalized); }

  bool showable = true;
  bool dirty = false;
  int paints = 0;
  int collects = 0;
  int removals = 0;
  std::string boxText;
  std::vector<double> accepted;
};

// The window is declared before the frames, so it is constructed before being passed as both the
// frame window and the client.
struct FramesFixture : ::testing::Test {
  FramesFixture() : frames(window, window) {}
  // Opens a box for gain over a 40 x 30 control in a 200 x 100 editor.
  bool Open() { return frames.OpenEntry({50, 40, 90, 70}, &p.gain, 200, 100); }

  Parameters p;
  FakeWindow window;
  IEditorFrames frames;
};

// The box opens showing gain's value "0". A commit takes effect only at the next Frame. Only "2.5"
// reaches AcceptEntryValue, yet the box is removed after each of the four texts.
TEST_F(FramesFixture, CommitEntersOnlyANumberAndClosesTheBoxEitherWay) {
  for (const char* text : {"2.5", "loud", "nan", "0.5abc"}) {
    window.accepted.clear();
    ASSERT_TRUE(Open()) << text;
    EXPECT_EQ(window.boxText, "0") << text;
    window.boxText = text;
    frames.Request(EntryState::kCommit);
    frames.Frame();
    EXPECT_FALSE(frames.EntryOpen()) << text;
    EXPECT_EQ(window.accepted, text == std::string("2.5")
                                   ? std::vector<double>{p.gain.ToNormalized(2.5)}
                                   : std::vector<double>{})
        << text;
  }
  EXPECT_EQ(window.removals, 4);
}

// A second Open fails while a box is open. While the box has focus, Frame skips CollectDirty. A
// commit request survives focus leaving and returning, and is carried out at the next frame.
// Cancel closes without accepting, so the count stays 1. A box the window cannot show, or one with
// no parameter, does not open.
TEST_F(FramesFixture, RequestsWaitForTheNextFrameAndOutliveTheFocus) {
  ASSERT_TRUE(Open());
  EXPECT_FALSE(Open());  // one box at a time
  frames.EntryFocusIn();
  EXPECT_TRUE(frames.EntryFocused());
  // While the box has the keyboard the editor is not redrawn.
  window.dirty = true;
  frames.Frame();
  EXPECT_EQ(window.collects, 0);
  // Enter, then the user clicks into the host before the frame.
  frames.Request(EntryState::kCommit);
  frames.EntryFocusOut();
  frames.EntryFocusIn();
  EXPECT_EQ(frames.State(), EntryState::kCommit);
  window.boxText = "-1";
  frames.Frame();
  EXPECT_EQ(window.accepted, std::vector<double>{p.gain.ToNormalized(-1.0)});

  // Escape (or a press on the editor) closes the box unused.
  ASSERT_TRUE(Open());
  window.boxText = "3";
  frames.Request(EntryState::kCancel);
  frames.Frame();
  EXPECT_FALSE(frames.EntryOpen());
  EXPECT_EQ(window.accepted.size(), 1u);
  // A box the window cannot show is not open.
  window.showable = false;
  EXPECT_FALSE(Open());
  EXPECT_FALSE(frames.OpenEntry({0, 0, 1, 1}, nullptr, 200, 100));
}

// A redraw while the box is open paints and moves the state to refresh, but the typed text stays
// until the following frame replaces it with the new value.
TEST_F(FramesFixture, ARedrawWhileTheBoxIsOpenShowsTheNewValueAtTheNextFrame) {
  ASSERT_TRUE(Open());
  window.boxText = "typed";
  p.gain.SetValue(4.0);
  window.dirty = true;
  frames.Frame();
  EXPECT_EQ(window.paints, 1);
  EXPECT_EQ(frames.State(), EntryState::kRefresh);
  EXPECT_EQ(window.boxText, "typed");
  frames.Frame();
  EXPECT_EQ(window.boxText, "4.0");
  EXPECT_EQ(frames.State(), EntryState::kNone);
}

// BeforeRelease counts the frames run before a release. One frame runs only when a press has had
// no frame since it, and only for the first release after that press. For example, "du" runs 1,
// "dfu" runs 0, and "dudu" runs 2.
TEST_F(FramesFixture, AReleaseWhosePressNoFrameSawComesAfterAFrame) {
  struct Case {
    const char* name;
    const char* script;  // 'd' press, 'f' frame, 'u' release
    int framesBeforeReleases;
  };
  const Case cases[] = {
      {"press and release between frames", "du", 1}, {"a frame between them", "dfu", 0},
      {"release without a press", "u", 0},           {"two quick clicks", "dudu", 2},
      {"only the first release of two", "duu", 1},
  };
  for (const Case& c : cases) {
    // A fresh IEditorFrames per case keeps a pending press from carrying into the next script.
    IEditorFrames rule(window, window);
    int ran = 0;
    for (const char* s = c.script; *s != '\0'; ++s) {
      if (*s == 'd') rule.Pressed();
      if (*s == 'f') rule.Frame();
      if (*s == 'u') ran += rule.BeforeRelease();
    }
    EXPECT_EQ(ran, c.framesBeforeReleases) << c.name;
  }
}

}  // namespace
