#include <limits>
#include <memory>
#include <typeinfo>

#include "effect/CorvalentEffect.h"
#include "framework/core/IParameter.h"
#include "framework/editor/IBitmapControl.h"
#include "framework/editor/IIndicatorControl.h"
#include "framework/editor/IKnobControl.h"
#include "framework/editor/IOverlayControl.h"
#include "framework/editor/ISwitchControl.h"
#include "framework/editor/IToggleArea.h"
#include "framework/windows/headless/IEditorHeadless.h"
#include "tests/effect/PedalEditorFixture.h"

// The effect's own editor, driven through the editor's event entry points as
// a window would drive it.

namespace {

struct ControlRow {
  const std::type_info& kind;
  IRectangle rect;
  int param;
  bool hidden;
  // The parameter whose values the control shows: a light's, or the bound one.
  int shows = param;
};

// The layout as the artwork expects it; the lights' positions are where the
// background prints their legends.
const ControlRow kLayout[kPedalControlCount] = {
    {typeid(IBitmapControl), {0, 0, 363, 334}, -1, false},
    {typeid(IToggleArea), {289, 244, 319, 274}, kDistortion, true},
    {typeid(IContactControlNoDblClick), {289, 244, 329, 284}, -1, false},
    {typeid(IToggleArea), {205, 244, 235, 274}, kPitchSwitch, true},
    {typeid(IContactControlNoDblClick), {205, 244, 245, 284}, -1, false},
    {typeid(IKnobStripControl), {188, 37, 228, 77}, kLevel, false},
    {typeid(IKnobStripControl), {301, 37, 341, 77}, kDrive, false},
    {typeid(IKnobStripControl), {244, 37, 284, 77}, kTone, false},
    {typeid(IKnobStripControl), {244, 102, 284, 142}, kMode, false},
    {typeid(IKnobStripControl), {-5, 1, 195, 332}, kPedal, false},
    {typeid(IIndicatorControl), {305, 229, 313, 237}, -1, false, kDistortion},
    {typeid(IIndicatorControl), {221, 229, 229, 237}, -1, false, kPitchSwitch},
    {typeid(IIndicatorControl), {189, 98, 197, 106}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 110, 197, 118}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 122, 197, 130}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 134, 197, 142}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 146, 197, 154}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 158, 197, 166}, -1, false, kMode},
    {typeid(IIndicatorControl), {189, 170, 197, 178}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 98, 292, 106}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 110, 292, 118}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 126, 292, 134}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 137, 292, 145}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 148, 292, 156}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 159, 292, 167}, -1, false, kMode},
    {typeid(IIndicatorControl), {284, 170, 292, 178}, -1, false, kMode},
    {typeid(IOverlayControl), {183, 78, 345, 185}, -1, false},
};

}  // namespace

TEST_F(PedalEditor, HasItsControlsInOrder) {
  ASSERT_EQ(Editor().NControls(), kPedalControlCount);
  EXPECT_EQ(Editor().Width(), 363);
  EXPECT_EQ(Editor().Height(), 334);
  EXPECT_EQ(Editor().FrameRate(), 24);
  for (int i = 0; i < kPedalControlCount; ++i) {
    SCOPED_TRACE(i);
    IControl* control = Editor().Control(i);
    ASSERT_NE(control, nullptr);
    const ControlRow& row = kLayout[i];
    EXPECT_EQ(typeid(*control), row.kind);
    EXPECT_EQ(control->Rect(), row.rect);
    EXPECT_EQ(control->ParamIdx(), row.param);
    EXPECT_TRUE(row.shows < 0 || control->FollowsParam(row.shows));
    EXPECT_EQ(control->IsHidden(), row.hidden);
    EXPECT_EQ(control->DoubleClickAsPress(), i == kDriveContact || i == kPitchContact);
    EXPECT_EQ(control->PromptDisabled(), i == kDriveToggle || i == kPitchToggle);
    if (typeid(*control) != typeid(IToggleArea)) {
      EXPECT_EQ(control->Blend().kind, i == kBackgroundControl ? kBlendReplace : kBlendPlain);
    }
    EXPECT_EQ(control->Blend().weight, 1.0f);
  }
  // Closed, the credits answer only on the treadle's badge.
  IControl* credits = Editor().Control(kCreditsOverlay);
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(credits->TargetRect(), (IRectangle{8, 154, 88, 184}));
}

TEST_F(PedalEditor, OpensWithTheParametersDefaultsAndItsLights) {
  const double expected[kPedalControlCount] = {0, 1, 0, 1, 0, 0.5, 0.5, 0.5, 0, 0, 1, 1, 1};
  for (int i = 0; i < kPedalControlCount; ++i) EXPECT_EQ(ControlValue(i), expected[i]) << i;
  EXPECT_EQ(LitModes(), std::vector<int>{0});
  // The headless editor has no window to give.
  vst::AEffect* record = session.Record();
  EXPECT_EQ(record->dispatcher(record, vst::effEditOpen, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(PedalEditor, BadgeOpensTheCreditsWithoutMovingThePedal) {
  Run("press 40 170\nrelease 40 170\ntick");
  EXPECT_EQ(ControlValue(kCreditsOverlay), 1.0);
  EXPECT_EQ(session.GetParameter(kPedal), 0.0f);
  EXPECT_EQ(Automations(kPedal), 0);
  EXPECT_EQ(GesturesBegun(kPedal), 0);

  // Open, the panel takes the press meant for the mode knob and closes.
  Run("press 264 122\ndrag 264 60\nrelease 264 60\ntick");
  EXPECT_EQ(ControlValue(kCreditsOverlay), 0.0);
  EXPECT_EQ(session.GetParameter(kMode), 0.0f);
  EXPECT_EQ(Automations(kMode), 0);
  // Closed again, the knob answers.
  Run("press 264 122\ndrag 264 112\nrelease 264 112");
  EXPECT_GT(session.GetParameter(kMode), 0.0f);
}

TEST_F(PedalEditor, RightPressNeitherOpensNorClosesTheCredits) {
  Run("press 40 170 right\nrelease 40 170\ntick");
  EXPECT_EQ(ControlValue(kCreditsOverlay), 0.0);
  Run("press 40 170\nrelease 40 170\ntick\npress 264 122 right\nrelease 264 122\ntick");
  EXPECT_EQ(ControlValue(kCreditsOverlay), 1.0);
}

TEST_F(PedalEditor, PressOnTheTreadleAwayFromTheBadgeMovesThePedal) {
  Run("press 40 250\ndrag 40 230\nrelease 40 230");
  EXPECT_EQ(ControlValue(kCreditsOverlay), 0.0);
  EXPECT_DOUBLE_EQ(ControlValue(kPedalControl), 20.0 / 1324.0);
  EXPECT_EQ(GesturesBegun(kPedal), 1);
  EXPECT_EQ(GesturesEnded(kPedal), 1);
}

// Foot switches latch their section through the hidden toggle area; the
// contact is only seen at ticks.
TEST_F(PedalEditor, HeldFootSwitchFlipsItsSectionOnceAndASecondPressFlipsBack) {
  struct Case {
    const char* name;
    const char* hold;
    const char* release;
    const char* tap;
    int param;
    int toggle;
    int contact;
    int light;
  };
  const Case cases[] = {
      {"drive", "press 300 255\ntick 24", "release 300 255\ntick 2",
       "press 300 255\ntick\nrelease 300 255\ntick", kDistortion, kDriveToggle, kDriveContact,
       kDriveLight},
      {"pitch", "press 215 255\ntick 24", "release 215 255\ntick 2",
       "press 215 255\ntick\nrelease 215 255\ntick", kPitchSwitch, kPitchToggle, kPitchContact,
       kPitchLight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run(c.hold);
    EXPECT_EQ(ControlValue(c.contact), 1.0);
    EXPECT_EQ(session.GetParameter(c.param), 0.0f);
    EXPECT_EQ(ControlValue(c.toggle), 0.0);
    EXPECT_EQ(ControlValue(c.light), 0.0);
    EXPECT_EQ(Automations(c.param), 1);
    Run(c.release);
    EXPECT_EQ(ControlValue(c.contact), 0.0);
    EXPECT_EQ(session.GetParameter(c.param), 0.0f);
    Run(c.tap);
    EXPECT_EQ(session.GetParameter(c.param), 1.0f);
    EXPECT_EQ(ControlValue(c.light), 1.0);
    EXPECT_EQ(Automations(c.param), 2);
    // A switch has no parameter of its own: no gestures.
    EXPECT_EQ(GesturesBegun(c.param), 0);
  }
}

TEST_F(PedalEditor, RightPressOnAFootSwitchDoesNothing) {
  Run("press 300 255 right\ntick\nrelease 300 255\ntick\npress 215 255 right\ntick");
  EXPECT_EQ(ControlValue(kDriveContact), 0.0);
  EXPECT_EQ(ControlValue(kPitchContact), 0.0);
  EXPECT_EQ(session.GetParameter(kDistortion), 1.0f);
  EXPECT_EQ(session.GetParameter(kPitchSwitch), 1.0f);
  EXPECT_EQ(static_cast<IEditorHeadless&>(Editor()).ValueEntryCount(), 0);
}

TEST_F(PedalEditor, DoubleClickedFootSwitchFlipsTwiceWhenEachPressIsSeen) {
  // The window delivers press, release, double click, release.
  Run("press 300 255\ntick\nrelease 300 255\ntick\ndouble 300 255\ntick\nrelease 300 255\ntick");
  EXPECT_EQ(session.GetParameter(kDistortion), 1.0f);
  EXPECT_EQ(Automations(kDistortion), 2);
}

// As in a window, a click whose press and release fall between two ticks
// flips the switch: the script's release comes after a frame.
TEST_F(PedalEditor, AClickBetweenTwoTicksFlipsAFootSwitch) {
  Run("press 300 255\nrelease 300 255\ntick\npress 215 255\nrelease 215 255\ntick");
  EXPECT_EQ(session.GetParameter(kDistortion), 0.0f);
  EXPECT_EQ(ControlValue(kDriveLight), 0.0);
  EXPECT_EQ(session.GetParameter(kPitchSwitch), 0.0f);
  EXPECT_EQ(ControlValue(kPitchLight), 0.0);
}

TEST_F(PedalEditor, AutomatedSwitchLightsItsLightAndTheNextPressFlipsFromThere) {
  session.SetParameter(kDistortion, 0.0f);
  EXPECT_EQ(ControlValue(kDriveLight), 0.0);
  EXPECT_EQ(ControlValue(kDriveToggle), 0.0);
  session.SetParameter(kDistortion, 1.0f);
  EXPECT_EQ(ControlValue(kDriveLight), 1.0);
  session.SetParameter(kDistortion, 0.0f);
  Run("press 300 255\ntick\nrelease 300 255\ntick");
  EXPECT_EQ(session.GetParameter(kDistortion), 1.0f);
  EXPECT_EQ(ControlValue(kDriveLight), 1.0);
}

TEST_F(PedalEditor, EachModeLightsExactlyItsOwnLight) {
  struct Case {
    float value;
    int mode;
  };
  for (const Case c : {Case{1.0f, 13}, Case{0.0f, 0}, Case{0.999f, 12}, Case{0.5f, 6}}) {
    SCOPED_TRACE(c.value);
    session.SetParameter(kMode, c.value);
    EXPECT_EQ(LitModes(), std::vector<int>{c.mode});
  }
  // The lights carry no parameter: presses on them fall to nothing.
  session.SetParameter(kMode, 1.0f);
  Run("press 288 174\nrelease 288 174\npress 288 174 right\nrelease 288 174\ntick");
  EXPECT_EQ(LitModes(), std::vector<int>{13});
  EXPECT_EQ(static_cast<IEditorHeadless&>(Editor()).ValueEntryCount(), 0);
}

// A MIDI controller moves the parameter, so the knob, the switch and the
// lights follow it as they follow the host.
TEST_F(PedalEditor, ControllersMoveControlsAndLights) {
  auto controlChange = [this](int controller, int value) {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = static_cast<char>(0xB0);
    event.midiData[1] = static_cast<char>(controller);
    event.midiData[2] = static_cast<char>(value);
    struct {
      vst::VstInt32 numEvents;
      vst::VstIntPtr reserved;
      vst::VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<vst::VstEvent*>(&event)}};
    vst::AEffect* record = session.Record();
    record->dispatcher(record, vst::effProcessEvents, 0, 0, &list, 0.0f);
    float silence[64] = {};
    float* channels[2] = {silence, silence};
    record->processReplacing(record, channels, channels, 64);
  };
  controlChange(6, 127);
  controlChange(13, 0);
  EXPECT_EQ(LitModes(), std::vector<int>{13});
  EXPECT_EQ(ControlValue(kModeKnob), 1.0);
  EXPECT_EQ(ControlValue(kDriveLight), 0.0);
  EXPECT_EQ(ControlValue(kDriveToggle), 0.0);
  EXPECT_EQ(ControlValue(kPitchLight), 1.0);
}

TEST_F(PedalEditor, KnobsFollowDragsAndWheels) {
  struct Case {
    const char* name;
    const char* steps;
    int param;
    double expected;
  };
  const Case cases[] = {
      {"level: 16 px up", "press 208 57\ndrag 208 41\nrelease 208 41", kLevel, 0.6},
      {"level: 16 px up with ctrl", "press 208 57 ctrl\ndrag 208 41 ctrl\nrelease 208 41", kLevel,
       1.0},
      {"drive: 8 px down with shift, 10x", "press 321 57\ndrag 321 65 shift\nrelease 321 65",
       kDrive, 0.0},
      {"tone: 40 px down", "press 264 57\ndrag 264 77\ndrag 264 97\nrelease 264 97", kTone, 0.25},
      {"tone: 3 wheel notches", "wheel 264 57 3", kTone, 0.53},
      {"tone: 3 notches with ctrl", "wheel 264 57 3 ctrl", kTone, 0.503},
      {"level: -7 notches with shift", "wheel 208 57 -7 shift", kLevel, 0.493},
      {"mode: a sixth of the sweep up", "press 264 122\ndrag 264 95\ndrag 264 95\nrelease 264 95",
       kMode, 27.0 / 160.0},
      {"pedal: 331 px up", "press 100 300\ndrag 100 100\ndrag 100 -31\nrelease 100 -31", kPedal,
       0.25},
      {"pedal: wheel", "wheel 100 60 -2", kPedal, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession fresh;
    std::vector<SnapshotStep> steps;
    std::string error;
    ASSERT_TRUE(ParseSnapshotScript(c.steps, &steps, &error)) << error;
    for (const SnapshotStep& step : steps) ASSERT_TRUE(RunSnapshotStep(fresh, step, &error));
    EXPECT_NEAR(fresh.GetParameter(c.param), c.expected, 1e-6);
    EXPECT_NEAR(ValueOf(fresh.Editor(), kLevelKnob + c.param), c.expected, 1e-12);
    // Wheels send no gestures; drags one pair.
    const int gestures = steps.front().kind == SnapshotStep::kWheel ? 0 : 1;
    EXPECT_EQ(fresh.CountHostCalls(vst::audioMasterBeginEdit, c.param), gestures);
    EXPECT_EQ(fresh.CountHostCalls(vst::audioMasterEndEdit, c.param), gestures);
  }
}

TEST_F(PedalEditor, ToneDoubleClickReturnsToHalfAndTellsThePlugIn) {
  Run("press 264 57\ndrag 264 30\nrelease 264 30");
  ASSERT_GT(session.GetParameter(kTone), 0.6f);
  session.hostCalls.clear();
  Run("double 264 57\nrelease 264 57");
  EXPECT_EQ(session.GetParameter(kTone), 0.5f);
  ASSERT_EQ(Automations(kTone), 1);
  EXPECT_EQ(session.hostCalls.front().value, 0.5f);
}

TEST_F(PedalEditor, DragThatLeavesTheWindowKeepsTheKnobAndOneGesture) {
  Run("press 208 57\ndrag 208 -400\ndrag -900 -9000\ndrag 5000 4000\nrelease 5000 4000");
  EXPECT_EQ(GesturesBegun(kLevel), 1);
  EXPECT_EQ(GesturesEnded(kLevel), 1);
  EXPECT_EQ(session.GetParameter(kLevel), 0.0f);
  EXPECT_EQ(Editor().CaptureIndex(), -1);
  // Nothing else moved.
  for (int param : {kDrive, kTone, kMode, kPedal}) EXPECT_EQ(Automations(param), 0) << param;
}

TEST_F(PedalEditor, WildInputLeavesValuesInRangeAndNoCapture) {
  Run("press -2147483648 2147483647\ndrag 2147483647 -2147483648\nrelease 0 0\n"
      "press 400 400\nrelease 400 400\n"
      "wheel 264 57 2147483647\nwheel 208 57 -2147483648\nwheel 100 60 2147483647 ctrl\n"
      "double -1 -1\nrelease -1 -1\ntick 3");
  EXPECT_EQ(Editor().CaptureIndex(), -1);
  EXPECT_EQ(session.GetParameter(kTone), 1.0f);
  EXPECT_EQ(session.GetParameter(kLevel), 0.0f);
  EXPECT_EQ(session.GetParameter(kPedal), 1.0f);
  for (int i = 0; i < kPedalControlCount; ++i) {
    const double v = ControlValue(i);
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << i;
  }
  // Values that are not numbers never reach the controls.
  session.SetParameter(kLevel, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(ControlValue(kLevelKnob), 0.0);
}

TEST(PedalEditorLifetime, ClosingTheEffectInTheMiddleOfADragLeavesNothingBehind) {
  auto session = std::make_unique<EditorSession>();
  std::vector<SnapshotStep> steps;
  std::string error;
  ASSERT_TRUE(ParseSnapshotScript("press 100 300\ndrag 100 250\npress 300 255", &steps, &error));
  for (const SnapshotStep& step : steps) RunSnapshotStep(*session, step, &error);
  session.reset();  // effClose with the pedal captured; ASan watches the rest
  SUCCEED();
}
