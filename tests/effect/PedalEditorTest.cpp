/*
 * Drives the pedal editor through the PedalEditor fixture and its snapshot-script steps. The tests
 * cover its control list in drawing order, its opening values, the credits panel and its badge,
 * and the foot switches. Those switches latch through hidden toggle areas, with contacts seen only
 * at ticks. Further tests cover the mode lights, MIDI controllers, knob drags and wheels with
 * modifiers, out-of-range input, and closing mid-drag. Host notifications are counted through the
 * session's recorded host calls. Cases that need their own start build a fresh EditorSession, so
 * each one begins from the defaults.
 */
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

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
#include "tests/effect/PedalPicture.h"

// The effect's own editor, driven through the editor's event entry points as
// a window would drive it.

// The controls found by what they show, in the order they are drawn, each
// where the artwork places it. The lights sit where the background prints
// their legends.
TEST_F(PedalEditor, HasItsControlsInDrawingOrderWhereTheArtworkPlacesThem) {
  EXPECT_EQ(Editor().Width(), kPedalWidth);
  EXPECT_EQ(Editor().Height(), kPedalHeight);
  // At 24 frames a second, the "tick 24" holds used below span one second of frames.
  EXPECT_EQ(Editor().FrameRate(), 24);
  struct Placement {
    const char* what;
    IControl* control;
    IRectangle rect;
  };
  // This list must follow the editor's own control order, since entry i is compared with
  // Control(i). A finder that fails returns nullptr, which does not match a real control.
  std::vector<Placement> placements = {
      {"background", Background(), {0, 0, 363, 334}},
      {"drive switch", Toggle(kParamDistortion), {289, 244, 319, 274}},
      {"drive contact", Contact(kParamDistortion), {289, 244, 329, 284}},
      {"pitch switch", Toggle(kParamPitchSwitch), {205, 244, 235, 274}},
      {"pitch contact", Contact(kParamPitchSwitch), {205, 244, 245, 284}},
      {"level knob", Knob(kParamLevel), {188, 37, 228, 77}},
      {"drive knob", Knob(kParamDrive), {301, 37, 341, 77}},
      {"tone knob", Knob(kParamTone), {244, 37, 284, 77}},
      {"mode knob", Knob(kParamMode), {244, 102, 284, 142}},
      {"pedal", Knob(kParamPedal), {-5, 1, 195, 332}},
      {"drive light", Light(kParamDistortion), {305, 229, 313, 237}},
      {"pitch light", Light(kParamPitchSwitch), {221, 229, 229, 237}},
  };
  for (int mode = 0; mode < 14; ++mode) {
    // Modes 0 to 6 share the first column and 7 to 13 the second. Mode 9, for example, takes
    // kModeLightLefts[1] and kModeLightTops[9], and each light is 8 by 8.
    const int left = kModeLightLefts[mode / 7];
    const int top = kModeLightTops[mode];
    placements.push_back({"mode light", Light(kParamMode, mode), {left, top, left + 8, top + 8}});
  }
  placements.push_back({"credits", Credits(), {183, 78, 345, 185}});

  // Every control has its place, each once, and the list holds nothing else.
  ASSERT_EQ(Editor().NControls(), static_cast<int>(placements.size()));
  for (int i = 0; i < Editor().NControls(); ++i) {
    const Placement& placement = placements[static_cast<size_t>(i)];
    SCOPED_TRACE(std::string(placement.what) + " " + std::to_string(i));
    // Comparing pointers checks at once that the finder found the control and that it is drawn at
    // position i.
    ASSERT_EQ(Editor().Control(i), placement.control);
    const IControl& control = *placement.control;
    EXPECT_EQ(control.Rect(), placement.rect);
    const bool toggle = typeid(control) == typeid(IToggleArea);
    const bool contact = typeid(control) == typeid(IContactControlNoDblClick);
    const bool light = typeid(control) == typeid(IIndicatorControl);
    // Only the knobs and the hidden switches, found by their parameter, take
    // one; a light only follows its own.
    if (light || contact) {
      // Lights and contacts report no parameter. For that reason Light() matches on FollowsParam
      // and Contact() matches on overlap with the toggle.
      EXPECT_EQ(control.ParamIdx(), -1);
    }
    EXPECT_EQ(control.IsHidden(), toggle);
    EXPECT_EQ(control.DoubleClickAsPress(), contact);
    EXPECT_EQ(control.PromptDisabled(), toggle);
    if (!toggle) {
      // Index 0, the background, replaces what lies beneath; every other visible control blends.
      // Toggles are skipped because they are hidden.
      EXPECT_EQ(control.Blend().kind, i == 0 ? kBlendReplace : kBlendPlain);
    }
    EXPECT_EQ(control.Blend().weight, 1.0f);
  }
  // Closed, the credits answer only on the treadle's badge.
  ASSERT_NE(Credits(), nullptr);
  // The closed panel's target, (8,154) to (88,184), lies on the treadle, far from where the panel
  // is drawn, (183,78) to (345,185).
  EXPECT_EQ(Credits()->TargetRect(), (IRectangle{8, 154, 88, 184}));
}

TEST_F(PedalEditor, OpensWithTheParametersDefaultsAndItsLights) {
  EXPECT_EQ(ControlValue(Background()), 0.0);
  for (int param : {kParamDistortion, kParamPitchSwitch}) {
    SCOPED_TRACE(param);
    // Both sections open switched on, with contacts up and lights lit.
    EXPECT_EQ(ControlValue(Toggle(param)), 1.0);
    EXPECT_EQ(ControlValue(Contact(param)), 0.0);
    EXPECT_EQ(ControlValue(Light(param)), 1.0);
  }
  for (int param : {kParamLevel, kParamDrive, kParamTone}) {
    EXPECT_EQ(ControlValue(Knob(param)), 0.5) << param;
  }
  EXPECT_EQ(ControlValue(Knob(kParamMode)), 0.0);
  EXPECT_EQ(ControlValue(Knob(kParamPedal)), 0.0);
  EXPECT_EQ(ControlValue(Credits()), 0.0);
  // Mode 0.0 lights only the first mode light.
  EXPECT_EQ(LitModes(), std::vector<int>{0});
  // The headless editor has no window to give.
  vst::AEffect* record = session.Record();
  // effEditOpen answers 0 because there is no native window to hand the host.
  EXPECT_EQ(record->dispatcher(record, vst::effEditOpen, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(PedalEditor, BadgeOpensTheCreditsWithoutMovingThePedal) {
  Run("press 40 170\nrelease 40 170\ntick");
  EXPECT_EQ(ControlValue(Credits()), 1.0);
  // Point (40,170) also lies inside the pedal's rectangle, yet the badge takes the press: no
  // value, automation or gesture reaches the pedal.
  EXPECT_EQ(session.GetParameter(kParamPedal), 0.0f);
  EXPECT_EQ(Automations(kParamPedal), 0);
  EXPECT_EQ(GesturesBegun(kParamPedal), 0);

  // Open, the panel takes the press meant for the mode knob and closes.
  Run("press 264 122\ndrag 264 60\nrelease 264 60\ntick");
  EXPECT_EQ(ControlValue(Credits()), 0.0);
  EXPECT_EQ(session.GetParameter(kParamMode), 0.0f);
  EXPECT_EQ(Automations(kParamMode), 0);
  // Closed again, the knob answers.
  Run("press 264 122\ndrag 264 112\nrelease 264 112");
  EXPECT_GT(session.GetParameter(kParamMode), 0.0f);
}

TEST_F(PedalEditor, RightPressNeitherOpensNorClosesTheCredits) {
  Run("press 40 170 right\nrelease 40 170\ntick");
  EXPECT_EQ(ControlValue(Credits()), 0.0);
  // A left press opens the panel, and the following right press on the mode knob leaves it open.
  Run("press 40 170\nrelease 40 170\ntick\npress 264 122 right\nrelease 264 122\ntick");
  EXPECT_EQ(ControlValue(Credits()), 1.0);
}

TEST_F(PedalEditor, PressOnTheTreadleAwayFromTheBadgeMovesThePedal) {
  // Point (40,250) is on the treadle but below the badge's target, which spans y 154 to 184.
  Run("press 40 250\ndrag 40 230\nrelease 40 230");
  EXPECT_EQ(ControlValue(Credits()), 0.0);
  // The pedal moves 1/1324 per pixel, so 20 px up gives 20/1324.
  EXPECT_DOUBLE_EQ(ControlValue(Knob(kParamPedal)), 20.0 / 1324.0);
  EXPECT_EQ(GesturesBegun(kParamPedal), 1);
  EXPECT_EQ(GesturesEnded(kParamPedal), 1);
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
  };
  const Case cases[] = {
      {"drive", "press 300 255\ntick 24", "release 300 255\ntick 2",
       "press 300 255\ntick\nrelease 300 255\ntick", kParamDistortion},
      {"pitch", "press 215 255\ntick 24", "release 215 255\ntick 2",
       "press 215 255\ntick\nrelease 215 255\ntick", kParamPitchSwitch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holding for 24 ticks flips the section once: the parameter goes from 1 to 0 with one
    // automation.
    Run(c.hold);
    EXPECT_EQ(ControlValue(Contact(c.param)), 1.0);
    EXPECT_EQ(session.GetParameter(c.param), 0.0f);
    EXPECT_EQ(ControlValue(Toggle(c.param)), 0.0);
    EXPECT_EQ(ControlValue(Light(c.param)), 0.0);
    EXPECT_EQ(Automations(c.param), 1);
    // Releasing raises the contact but leaves the parameter at 0.
    Run(c.release);
    EXPECT_EQ(ControlValue(Contact(c.param)), 0.0);
    EXPECT_EQ(session.GetParameter(c.param), 0.0f);
    // A separate tap flips it back to 1, and that makes the second automation.
    Run(c.tap);
    EXPECT_EQ(session.GetParameter(c.param), 1.0f);
    EXPECT_EQ(ControlValue(Light(c.param)), 1.0);
    EXPECT_EQ(Automations(c.param), 2);
    // A switch has no parameter of its own: no gestures.
    EXPECT_EQ(GesturesBegun(c.param), 0);
  }
}

TEST_F(PedalEditor, RightPressOnAFootSwitchDoesNothing) {
  // Right presses change neither contacts nor parameters and open no value entry.
  Run("press 300 255 right\ntick\nrelease 300 255\ntick\npress 215 255 right\ntick");
  EXPECT_EQ(ControlValue(Contact(kParamDistortion)), 0.0);
  EXPECT_EQ(ControlValue(Contact(kParamPitchSwitch)), 0.0);
  EXPECT_EQ(session.GetParameter(kParamDistortion), 1.0f);
  EXPECT_EQ(session.GetParameter(kParamPitchSwitch), 1.0f);
  EXPECT_EQ(static_cast<IEditorHeadless&>(Editor()).ValueEntryCount(), 0);
}

TEST_F(PedalEditor, DoubleClickedFootSwitchFlipsTwiceWhenEachPressIsSeen) {
  // The window delivers press, release, double click, release.
  Run("press 300 255\ntick\nrelease 300 255\ntick\ndouble 300 255\ntick\nrelease 300 255\ntick");
  // The double click counts as a second press, so two flips bring the switch back to 1 with two
  // automations.
  EXPECT_EQ(session.GetParameter(kParamDistortion), 1.0f);
  EXPECT_EQ(Automations(kParamDistortion), 2);
}

// As in a window, a click whose press and release fall between two ticks
// flips the switch: the script's release comes after a frame.
TEST_F(PedalEditor, AClickBetweenTwoTicksFlipsAFootSwitch) {
  // Press and release both come before the tick, yet each switch still flips to 0.
  Run("press 300 255\nrelease 300 255\ntick\npress 215 255\nrelease 215 255\ntick");
  EXPECT_EQ(session.GetParameter(kParamDistortion), 0.0f);
  EXPECT_EQ(ControlValue(Light(kParamDistortion)), 0.0);
  EXPECT_EQ(session.GetParameter(kParamPitchSwitch), 0.0f);
  EXPECT_EQ(ControlValue(Light(kParamPitchSwitch)), 0.0);
}

TEST_F(PedalEditor, AutomatedSwitchLightsItsLightAndTheNextPressFlipsFromThere) {
  // The host sets the parameter directly; the light and the toggle follow it.
  session.SetParameter(kParamDistortion, 0.0f);
  EXPECT_EQ(ControlValue(Light(kParamDistortion)), 0.0);
  EXPECT_EQ(ControlValue(Toggle(kParamDistortion)), 0.0);
  session.SetParameter(kParamDistortion, 1.0f);
  EXPECT_EQ(ControlValue(Light(kParamDistortion)), 1.0);
  session.SetParameter(kParamDistortion, 0.0f);
  // The press flips from the automated 0 to 1, not from the value the editor last set.
  Run("press 300 255\ntick\nrelease 300 255\ntick");
  EXPECT_EQ(session.GetParameter(kParamDistortion), 1.0f);
  EXPECT_EQ(ControlValue(Light(kParamDistortion)), 1.0);
}

TEST_F(PedalEditor, EachModeLightsExactlyItsOwnLight) {
  struct Case {
    float value;
    int mode;
  };
  // 0.999 still lights mode 12; only 1.0 lights mode 13, and 0.5 lights mode 6.
  for (const Case c : {Case{1.0f, 13}, Case{0.0f, 0}, Case{0.999f, 12}, Case{0.5f, 6}}) {
    SCOPED_TRACE(c.value);
    session.SetParameter(kParamMode, c.value);
    EXPECT_EQ(LitModes(), std::vector<int>{c.mode});
  }
  // The lights carry no parameter: presses on them fall to nothing.
  session.SetParameter(kParamMode, 1.0f);
  // Point (288,174) is on a mode light. Neither a left nor a right press there changes the mode or
  // opens a value entry.
  Run("press 288 174\nrelease 288 174\npress 288 174 right\nrelease 288 174\ntick");
  EXPECT_EQ(LitModes(), std::vector<int>{13});
  EXPECT_EQ(static_cast<IEditorHeadless&>(Editor()).ValueEntryCount(), 0);
}

// A MIDI controller moves the parameter, so the knob, the switch and the
// lights follow it as they follow the host.
TEST_F(PedalEditor, ControllersMoveControlsAndLights) {
  // Sends one control change with status 0xB0 through effProcessEvents, in a list laid out as a
  // count, a reserved word and one event pointer. It then processes one 64-frame block of silence,
  // with the same buffers as input and output.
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
  // Controller 6 at 127 takes mode to 1.0 (light 13). Controller 13 at 0 switches the drive
  // section off. The pitch switch stays on.
  controlChange(6, 127);
  controlChange(13, 0);
  EXPECT_EQ(LitModes(), std::vector<int>{13});
  EXPECT_EQ(ControlValue(Knob(kParamMode)), 1.0);
  EXPECT_EQ(ControlValue(Light(kParamDistortion)), 0.0);
  EXPECT_EQ(ControlValue(Toggle(kParamDistortion)), 0.0);
  EXPECT_EQ(ControlValue(Light(kParamPitchSwitch)), 1.0);
}

TEST_F(PedalEditor, KnobsFollowDragsAndWheels) {
  struct Case {
    const char* name;
    const char* steps;
    int param;
    double expected;
  };
  // Drags move 1/160 per pixel: 16 px up takes level from 0.5 to 0.6, and 27 px up takes mode to
  // 27/160. With shift, 8 px gives 8*10/160 = 0.5 and drive reaches 0. A wheel notch moves 0.01,
  // or 0.001 with ctrl or shift. The pedal moves 331/1324 = 0.25. Results are held within 0 to 1.
  const Case cases[] = {
      {"level: 16 px up", "press 208 57\ndrag 208 41\nrelease 208 41", kParamLevel, 0.6},
      {"level: 16 px up with ctrl", "press 208 57 ctrl\ndrag 208 41 ctrl\nrelease 208 41",
       kParamLevel, 1.0},
      {"drive: 8 px down with shift, 10x", "press 321 57\ndrag 321 65 shift\nrelease 321 65",
       kParamDrive, 0.0},
      {"tone: 40 px down", "press 264 57\ndrag 264 77\ndrag 264 97\nrelease 264 97", kParamTone,
       0.25},
      {"tone: 3 wheel notches", "wheel 264 57 3", kParamTone, 0.53},
      {"tone: 3 notches with ctrl", "wheel 264 57 3 ctrl", kParamTone, 0.503},
      {"level: -7 notches with shift", "wheel 208 57 -7 shift", kParamLevel, 0.493},
      {"mode: a sixth of the sweep up", "press 264 122\ndrag 264 95\ndrag 264 95\nrelease 264 95",
       kParamMode, 27.0 / 160.0},
      {"pedal: 331 px up", "press 100 300\ndrag 100 100\ndrag 100 -31\nrelease 100 -31",
       kParamPedal, 0.25},
      {"pedal: wheel", "wheel 100 60 -2", kParamPedal, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorSession fresh;
    std::vector<SnapshotStep> steps;
    std::string error;
    ASSERT_TRUE(ParseSnapshotScript(c.steps, &steps, &error)) << error;
    for (const SnapshotStep& step : steps) ASSERT_TRUE(RunSnapshotStep(fresh, step, &error));
    // The parameter is a float and is checked to 1e-6; the knob's double value is checked to
    // 1e-12.
    EXPECT_NEAR(fresh.GetParameter(c.param), c.expected, 1e-6);
    IControl* knob = KnobOf(fresh.Editor(), c.param);
    ASSERT_NE(knob, nullptr);
    EXPECT_NEAR(knob->Value(), c.expected, 1e-12);
    // Wheels send no gestures; drags one pair.
    const int gestures = steps.front().kind == SnapshotStep::kWheel ? 0 : 1;
    EXPECT_EQ(fresh.CountHostCalls(vst::audioMasterBeginEdit, c.param), gestures);
    EXPECT_EQ(fresh.CountHostCalls(vst::audioMasterEndEdit, c.param), gestures);
  }
}

TEST_F(PedalEditor, ToneDoubleClickReturnsToHalfAndTellsThePlugIn) {
  Run("press 264 57\ndrag 264 30\nrelease 264 30");
  ASSERT_GT(session.GetParameter(kParamTone), 0.6f);
  // Clearing the recorded calls makes front() the double click's own automation.
  session.hostCalls.clear();
  Run("double 264 57\nrelease 264 57");
  EXPECT_EQ(session.GetParameter(kParamTone), 0.5f);
  ASSERT_EQ(Automations(kParamTone), 1);
  EXPECT_EQ(session.hostCalls.front().value, 0.5f);
}

TEST_F(PedalEditor, DragThatLeavesTheWindowKeepsTheKnobAndOneGesture) {
  // The level knob keeps the capture through every drag outside the window. The last drag lies far
  // below the press, so level ends at 0.
  Run("press 208 57\ndrag 208 -400\ndrag -900 -9000\ndrag 5000 4000\nrelease 5000 4000");
  EXPECT_EQ(GesturesBegun(kParamLevel), 1);
  EXPECT_EQ(GesturesEnded(kParamLevel), 1);
  EXPECT_EQ(session.GetParameter(kParamLevel), 0.0f);
  // Release frees the capture.
  EXPECT_EQ(Editor().CaptureIndex(), -1);
  // Nothing else moved.
  for (int param : {kParamDrive, kParamTone, kParamMode, kParamPedal})
    EXPECT_EQ(Automations(param), 0) << param;
}

TEST_F(PedalEditor, WildInputLeavesValuesInRangeAndNoCapture) {
  // Extreme coordinates and wheel deltas must saturate rather than wrap: tone ends at 1, level at
  // 0, and the pedal at 1.
  Run("press -2147483648 2147483647\ndrag 2147483647 -2147483648\nrelease 0 0\n"
      "press 400 400\nrelease 400 400\n"
      "wheel 264 57 2147483647\nwheel 208 57 -2147483648\nwheel 100 60 2147483647 ctrl\n"
      "double -1 -1\nrelease -1 -1\ntick 3");
  EXPECT_EQ(Editor().CaptureIndex(), -1);
  EXPECT_EQ(session.GetParameter(kParamTone), 1.0f);
  EXPECT_EQ(session.GetParameter(kParamLevel), 0.0f);
  EXPECT_EQ(session.GetParameter(kParamPedal), 1.0f);
  for (int i = 0; i < Editor().NControls(); ++i) {
    const double v = ControlValue(Editor().Control(i));
    // Every control, lights and switches included, must show a value within 0 to 1.
    EXPECT_TRUE(v >= 0.0 && v <= 1.0) << i;
  }
  // Values that are not numbers never reach the controls.
  session.SetParameter(kParamLevel, std::numeric_limits<float>::quiet_NaN());
  // The knob still reads 0.0, the value the wheel left level at.
  EXPECT_EQ(ControlValue(Knob(kParamLevel)), 0.0);
}

TEST(PedalEditorLifetime, ClosingTheEffectInTheMiddleOfADragLeavesNothingBehind) {
  auto session = std::make_unique<EditorSession>();
  std::vector<SnapshotStep> steps;
  std::string error;
  // The pedal is left captured mid-drag, and a second press follows on the drive switch.
  ASSERT_TRUE(ParseSnapshotScript("press 100 300\ndrag 100 250\npress 300 255", &steps, &error));
  // Step results are not checked; only destruction afterwards matters here.
  for (const SnapshotStep& step : steps) RunSnapshotStep(*session, step, &error);
  session.reset();  // effClose with the pedal captured; ASan watches the rest
  SUCCEED();
}
