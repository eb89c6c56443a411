// The foot switch: a momentary contact watched at ticks, latching a hidden
// toggle bound to a parameter.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/EditorFixture.h"

namespace {

constexpr IMouseKeys kLeft{true, false, false, false, false};
constexpr IMouseKeys kRight{false, true, false, false, false};

// Plays a script on the mini pedal's foot switch at (55, 45): 'd' press, 'u'
// release, 'c' double click, 'r' right press, 't' tick straight into the
// editor core; 'D', 'U', 'C' and 'T' the same as a window delivers them.
// Returns the values the toggle's parameter was sent.
std::vector<double> PlayFootSwitch(const std::string& script, double automatedFirst = -1.0) {
  RecordingPlug plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  editor->Tick();
  if (automatedFirst >= 0.0) editor->PushParameterToControls(2, automatedFirst, true);
  for (char step : script) {
    switch (step) {
      case 'd':
        editor->DispatchMouseDown(55, 45, kLeft);
        break;
      case 'r':
        editor->DispatchMouseDown(55, 45, kRight);
        break;
      case 'u':
        editor->DispatchMouseUp(55, 45, kLeft);
        break;
      case 'c':
        editor->DispatchDoubleClick(55, 45, kLeft);
        break;
      case 't':
        editor->Tick();
        break;
      case 'D':
        editor->PressButton(55, 45, kLeft);
        break;
      case 'U':
        editor->ReleaseButton(55, 45, kLeft);
        break;
      case 'C':
        editor->DoubleClick(55, 45, kLeft);
        break;
      case 'T':
        editor->TimerTick();
        break;
    }
  }
  return plug.SetsOf(2);
}

TEST(FootSwitch, FlipsOncePerPressSeenAtATick) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<double> sent;
  };
  const std::vector<Case> cases = {
      {"held across three ticks", "dtttut", {0.0}},
      {"release changes nothing", "dtut", {0.0}},
      {"two presses in two ticks", "dtutdtut", {0.0, 1.0}},
      {"press and release between ticks", "dut", {}},
      {"double click seen at two ticks", "dtutctut", {0.0, 1.0}},
      {"right press does nothing", "rtut", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayFootSwitch(c.script), c.sent) << c.name;
}

// A window puts a frame between a press and its release when none came
// between them, so a quick click flips the switch as a slow one does.
TEST(FootSwitch, AWindowFlipsItForEveryPress) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<double> sent;
  };
  const std::vector<Case> cases = {
      {"press and release between ticks", "DUT", {0.0}},
      {"two clicks a tick apart", "DUTDUT", {0.0, 1.0}},
      {"press, tick, release", "DTUT", {0.0}},
      {"click and double click a tick apart", "DUTCUT", {0.0, 1.0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayFootSwitch(c.script), c.sent) << c.name;
}

TEST(FootSwitch, PressFlipsFromAnAutomatedState) {
  // The host switched the section off; the next press switches it on.
  EXPECT_EQ(PlayFootSwitch("dtut", 0.0), std::vector<double>{1.0});
}

TEST(FootSwitch, ContactShowsThePressWhileTheToggleStaysHidden) {
  RecordingPlug plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  editor->Tick();
  EXPECT_EQ(editor->ReadPixel(50, 40).Word(), TestImagePixel(kImageButton, 1, 0, 0));
  editor->DispatchMouseDown(55, 45, kLeft);
  editor->Tick();
  EXPECT_EQ(editor->ReadPixel(50, 40).Word(), TestImagePixel(kImageButton, 2, 0, 0));
  EXPECT_TRUE(editor->Control(MiniPedal::kToggle)->IsHidden());
  EXPECT_EQ(editor->Control(MiniPedal::kToggle)->Value(), 0.0);
  // The contact has no parameter: no gesture reaches the host.
  editor->DispatchMouseUp(55, 45, kLeft);
  editor->Tick();
  for (const PlugEvent& e : plug.events) EXPECT_EQ(e.kind, PlugEvent::kSet);
  EXPECT_EQ(editor->ReadPixel(50, 40).Word(), TestImagePixel(kImageButton, 1, 0, 0));
}

}  // namespace
