// Controls on their own: which frame a value draws, how presses, drags and
// wheel turns change the value, and what reaches the plug-in.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "tests/editor/EditorFixture.h"

namespace {

// The four presses below fill these flags in order: left button, right button, shift, ctrl; the
// fifth is false in all of them.
constexpr IMouseKeys kLeft{true, false, false, false, false};
constexpr IMouseKeys kRight{false, true, false, false, false};
constexpr IMouseKeys kShift{true, false, true, false, false};
constexpr IMouseKeys kCtrl{true, false, false, true, false};

// A knob that draws nothing.
class PlainKnob : public IKnobControl {
 public:
  using IKnobControl::IKnobControl;
  // Returning true without touching the surface lets these tests check values and hits with no
  // pixels involved.
  bool Draw(IEditorBase*) override { return true; }
};

// An editor with a surface and nothing attached to a plug-in.
struct Bench {
  // Declared before the editor, so the plug-in exists when its address is passed to the TestEditor
  // constructor below.
  RecordingPlug plug;
  TestEditor* editor = new TestEditor(&plug);
  // Attaching in the constructor gives each Bench an editor with a draw surface before any control
  // is added.
  Bench() { plug.AttachEditor(editor); }
  // The file name is ignored when the fixture decodes, so the id alone decides which test image is
  // returned.
  IBitmapRef Image(int id, int frames) {
    return editor->LoadBitmapResource(id, "image.png", frames);
  }
  // Draws the control as a redraw of its rectangle does; returns the frame read.
  int DrawnFrame(IControl* control, int frameHeight) {
    // Redrawing the control's rectangle makes it blit, and TestEditor::BlitBitmap stores the
    // source row in lastSrcY.
    editor->RedrawRect(control->Rect());
    // The source row becomes a frame number counted from 1. For example, the knob's 12 px frames
    // at srcY 384 give 384 / 12 + 1 = 33. A negative lastSrcY is reported as -1.
    return editor->lastSrcY < 0 ? -1 : editor->lastSrcY / frameHeight + 1;
  }
};

// The expected frames match 1 + (int)((frames - 1) * value + 0.5) with the value clamped to 1. A
// 65-frame knob at 0.5 gives 1 + 32 = 33. A two-frame light gives frame 1 at 0.49 (0.99 truncates
// to 0) and frame 2 at 0.5.
TEST(Controls, StripFrameFollowsValue) {
  struct Case {
    const char* name;
    int image;
    int frames;
    bool knob;
    double value;
    int frame;
  };
  const Case cases[] = {
      {"light off", kImageLight, 2, false, 0.0, 1},
      {"light just below half", kImageLight, 2, false, 0.49, 1},
      {"light at half", kImageLight, 2, false, 0.5, 2},
      {"light on", kImageLight, 2, false, 1.0, 2},
      {"knob minimum", kImageKnob, 65, true, 0.0, 1},
      {"knob centre", kImageKnob, 65, true, 0.5, 33},
      {"knob maximum", kImageKnob, 65, true, 1.0, 65},
      {"knob far above range", kImageKnob, 65, true, 7.0, 65},
      {"switch middle", kImageSwitch, 3, false, 0.5, 2},
      {"one frame asked of a two-frame strip", kImageLight, 1, false, 1.0, 1},
      {"knob of one frame", kImageLight, 1, true, 1.0, 1},
  };
  for (const Case& c : cases) {
    Bench bench;
    const IBitmapRef image = bench.Image(c.image, c.frames);
    // Both kinds sit at (2, 3) and are bound to no parameter (-1), so values reach them only
    // through AcceptPlugValue.
    IControl* control = c.knob ? static_cast<IControl*>(new IKnobStripControl(
                                     &bench.plug, 2, 3, -1, image, DragVertical, 4.0))
                               : new IBitmapControl(&bench.plug, 2, 3, -1, image, kBlendPlain);
    bench.editor->AddControl(control);
    control->AcceptPlugValue(c.value);
    // This divides by the requested frame count, not the image's own. With the two-frame light
    // asked for as one frame, the height is 16 / 1 = 16.
    const int frameHeight = image.height / c.frames;
    EXPECT_EQ(bench.DrawnFrame(control, frameHeight), c.frame) << c.name;
    // The left column of every frame is opaque and unique to the frame.
    const int drawnFrame = c.frames == 1 ? 1 : c.frame;
    EXPECT_EQ(bench.editor->ReadPixel(2, 3).Word(), TestImagePixel(c.image, drawnFrame, 0, 0))
        << c.name;
  }
}

// Seven steps span the range, and frame 2 begins half a step up, at 0.5 / 7 = 1/14 ≈ 0.0714.
TEST(Controls, EightFrameStripStepsAtOneFourteenth) {
  // The eight-frame strip is made from the 65-frame one cut to 8 frames' worth.
  Bench bench;
  IBitmapRef strip = bench.Image(kImageKnob, 65);
  // 96 rows hold eight 12 px frames, so only the first eight of the 65 decoded frames are
  // reachable.
  strip.height = 8 * 12;
  strip.frames = 8;
  auto* knob = new IKnobStripControl(&bench.plug, 0, 0, -1, strip, DragVertical, 4.0);
  bench.editor->AddControl(knob);
  // 7 * 0.07 + 0.5 = 0.99 truncates to 0, giving frame 1. For 0.08, 7 * 0.08 + 0.5 = 1.06 gives
  // frame 2.
  knob->AcceptPlugValue(0.07);
  EXPECT_EQ(bench.DrawnFrame(knob, 12), 1);
  knob->AcceptPlugValue(0.08);
  EXPECT_EQ(bench.DrawnFrame(knob, 12), 2);
}

// The cases show 0.01 per notch, or 0.001 with shift or ctrl, clamped to [0, 1]. From 0.995, two
// notches reach 1.015, which is kept at 1.0. The INT_MAX and INT_MIN turns end at the bounds.
TEST(Controls, WheelStepsAndClamps) {
  struct Case {
    const char* name;
    double start;
    int notches;
    IMouseKeys keys;
    double expected;
  };
  const Case cases[] = {
      {"three up", 0.5, 3, kLeft, 0.53},
      {"three up with shift", 0.5, 3, kShift, 0.503},
      {"three down with ctrl", 0.5, -3, kCtrl, 0.497},
      {"two up from near the top", 0.995, 2, kLeft, 1.0},
      {"largest turn up", 0.5, INT_MAX, kLeft, 1.0},
      {"largest turn down", 0.5, INT_MIN, kLeft, 0.0},
  };
  for (const Case& c : cases) {
    Bench bench;
    auto* knob = new PlainKnob(&bench.plug, {0, 0, 40, 40}, 0, DragVertical, 4.0);
    bench.editor->AddControl(knob);
    knob->AcceptPlugValue(c.start);
    // Discards anything recorded before the wheel turn, so the count below covers only that turn.
    bench.plug.events.clear();
    // (5, 5) lies inside the knob's 40 x 40 rectangle, so the wheel goes to it.
    bench.editor->DispatchWheel(5, 5, c.keys, c.notches);
    EXPECT_NEAR(knob->Value(), c.expected, 1e-12) << c.name;
    // The plug-in hears the clamped value, with no gesture around it.
    ASSERT_EQ(bench.plug.events.size(), 1u) << c.name;
    EXPECT_EQ(bench.plug.events[0].kind, PlugEvent::kSet) << c.name;
    EXPECT_EQ(bench.plug.events[0].value, knob->Value()) << c.name;
  }
}

// The change is the drag distance divided by (extent * gearing), taken ten times with ctrl, and
// upward motion raises the value. Forty px up on a 40 px knob with gearing 4 gives 40 / 160 =
// 0.25. Horizontal uses the width: 10 / (100 * 1) = 0.1.
TEST(Controls, KnobDragFollowsGearing) {
  struct Case {
    const char* name;
    IRectangle rect;
    int direction;
    double gearing;
    double start;
    int dX, dY;
    IMouseKeys keys;
    double expected;
  };
  const Case cases[] = {
      {"40 px up, gearing 4", {0, 0, 40, 40}, DragVertical, 4.0, 0.25, 0, -40, kLeft, 0.5},
      {"40 px down", {0, 0, 40, 40}, DragVertical, 4.0, 0.5, 0, 40, kLeft, 0.25},
      {"ctrl is ten times faster", {0, 0, 40, 40}, DragVertical, 4.0, 0.0, 0, -4, kCtrl, 0.25},
      {"ctrl, 40 px: clamped", {0, 0, 40, 40}, DragVertical, 4.0, 0.0, 0, -40, kCtrl, 1.0},
      {"horizontal ignores dY", {0, 0, 100, 40}, DragHorizontal, 1.0, 0.2, 10, -30, kLeft, 0.3},
      {"any direction but 0 is horizontal", {0, 0, 100, 40}, 7, 1.0, 0.2, -10, 0, kLeft, 0.1},
      {"no height: unchanged", {0, 0, 40, 0}, DragVertical, 4.0, 0.5, 0, -10, kLeft, 0.5},
      {"no gearing: unchanged", {0, 0, 40, 40}, DragVertical, 0.0, 0.5, 0, -10, kLeft, 0.5},
  };
  for (const Case& c : cases) {
    RecordingPlug plug;
    // Built on the stack with no editor, so the drag is handed straight to the control.
    PlainKnob knob(&plug, c.rect, 0, c.direction, c.gearing);
    knob.AcceptPlugValue(c.start);
    // Position (0, 0) plays no part here; only the deltas move the value.
    knob.HandleMouseDrag(0, 0, c.dX, c.dY, c.keys);
    EXPECT_NEAR(knob.Value(), c.expected, 1e-12) << c.name;
  }
}

// With three frames each press adds 1 / (frames - 1) = 0.5 and wraps past 1 to 0. One frame flips
// between 1 and 0.
TEST(Controls, SwitchPressesCycleThroughFrames) {
  struct Case {
    const char* name;
    int frames;
    std::vector<double> values;  // after each press
  };
  const Case cases[] = {
      {"three frames", 3, {0.5, 1.0, 0.0, 0.5}},
      {"one frame", 1, {1.0, 0.0, 1.0}},
      // Sixths add up to a hair off 1: the switch stays on its last frame.
      {"seven frames", 7, {1 / 6.0, 2 / 6.0, 3 / 6.0, 4 / 6.0, 5 / 6.0, 1.0, 0.0}},
  };
  for (const Case& c : cases) {
    RecordingPlug plug;
    // No pixel data is needed: the switch is never drawn, and only the frame count and sizes
    // matter.
    IBitmapRef strip{nullptr, 10, 10 * c.frames, c.frames};
    // Bound to parameter 1, so every press is recorded as one set for that parameter, as the count
    // below checks.
    ISwitchControl control(&plug, 0, 0, 1, strip, kBlendPlain);
    for (size_t i = 0; i < c.values.size(); ++i) {
      control.HandleMouseDown(0, 0, kLeft);
      EXPECT_NEAR(control.Value(), c.values[i], 1e-12) << c.name << " press " << i + 1;
    }
    EXPECT_EQ(plug.SetsOf(1).size(), c.values.size()) << c.name;
  }
}

// A step from 0.5 is 0.5 on a three-frame strip. The wrap limit lies between the two overshoots
// tried here, 0.0004 and 0.002.
TEST(Controls, SwitchWrapsOnlyClearlyAboveOne) {
  RecordingPlug plug;
  IBitmapRef strip{nullptr, 10, 30, 3};
  ISwitchControl control(&plug, 0, 0, 1, strip, kBlendPlain);
  control.AcceptPlugValue(0.5004);  // one step lands at 1.0004, kept (and clamped to 1)
  control.HandleMouseDown(0, 0, kLeft);
  EXPECT_EQ(control.Value(), 1.0);
  control.AcceptPlugValue(0.502);  // one step lands at 1.002: wraps
  control.HandleMouseDown(0, 0, kLeft);
  EXPECT_EQ(control.Value(), 0.0);
}

TEST(Controls, RightPressAsksForValueEntryOnlyWhereAllowed) {
  Bench bench;
  const IBitmapRef strip = bench.Image(kImageSwitch, 3);
  // Bound to parameter 1. A right press on it opens value entry and resends the value without
  // stepping.
  auto* boundSwitch = new ISwitchControl(&bench.plug, 0, 0, 1, strip, kBlendPlain);
  auto* knob = new PlainKnob(&bench.plug, {20, 0, 30, 10}, 0, DragVertical, 4.0);
  auto* toggle = new IToggleArea(&bench.plug, {40, 0, 50, 10}, 2);
  // paramIdx -1: with no parameter, a right press opens no value entry.
  auto* unboundSwitch = new ISwitchControl(&bench.plug, 60, 0, -1, strip, kBlendPlain);
  for (IControl* c : {static_cast<IControl*>(boundSwitch), static_cast<IControl*>(knob),
                      static_cast<IControl*>(toggle), static_cast<IControl*>(unboundSwitch)}) {
    bench.editor->AddControl(c);
  }
  // Plug-side values are never sent back, so the single set for parameter 1 checked below comes
  // only from the right press.
  boundSwitch->AcceptPlugValue(0.5);
  knob->AcceptPlugValue(0.3);

  bench.editor->DispatchMouseDown(1, 1, kRight);
  EXPECT_EQ(bench.editor->ValueEntryCount(), 1);
  EXPECT_EQ(bench.editor->ValueEntryControl(), boundSwitch);
  EXPECT_EQ(bench.editor->ValueEntryParameter(), bench.plug.Parameter(1));
  // No step; the current value is sent again.
  EXPECT_EQ(boundSwitch->Value(), 0.5);
  EXPECT_EQ(bench.plug.SetsOf(1), std::vector<double>{0.5});

  // (21, 1) lies in the knob's {20, 0, 30, 10}, so the second entry belongs to the knob, whose
  // value stays 0.3.
  bench.editor->DispatchMouseDown(21, 1, kRight);
  EXPECT_EQ(bench.editor->ValueEntryCount(), 2);
  EXPECT_EQ(bench.editor->ValueEntryControl(), knob);
  EXPECT_EQ(knob->Value(), 0.3);

  // promptDisabled, and no parameter: nothing opens.
  bench.editor->DispatchMouseDown(41, 1, kRight);
  bench.editor->DispatchMouseDown(61, 1, kRight);
  EXPECT_EQ(bench.editor->ValueEntryCount(), 2);
}

// The first plug value always sets the default and asks for two redraws, even when it equals the
// current value. A later equal value asks for nothing. A later different value redraws but keeps
// the default.
TEST(Controls, PlugValuesFixTheDefaultAndRedrawTwice) {
  RecordingPlug plug;
  PlainKnob knob(&plug, {0, 0, 10, 10}, 0, DragVertical, 4.0);
  // Clears the pending redraw from construction, so the checks below see only what AcceptPlugValue
  // causes.
  knob.MarkDrawn();
  EXPECT_FALSE(knob.NeedsRedraw());

  knob.AcceptPlugValue(0.0);  // equal to the value, but the first: fixes the default
  EXPECT_EQ(knob.DefaultValue(), 0.0);
  EXPECT_TRUE(knob.NeedsRedraw());
  knob.MarkDrawn();
  EXPECT_TRUE(knob.NeedsRedraw());  // drawn once more at the next tick
  knob.MarkDrawn();
  EXPECT_FALSE(knob.NeedsRedraw());

  knob.AcceptPlugValue(0.0);  // the same again: nothing at all
  EXPECT_FALSE(knob.NeedsRedraw());
  knob.AcceptPlugValue(0.7);
  EXPECT_EQ(knob.DefaultValue(), 0.0);
  EXPECT_TRUE(plug.events.empty());  // plug-side values are never sent back

  // Neither NaN nor infinity replaces the value, so it stays at 0.7.
  knob.AcceptPlugValue(std::nan(""));  // refused
  knob.AcceptPlugValue(INFINITY);
  EXPECT_EQ(knob.Value(), 0.7);
}

TEST(Controls, UserValuesReachThePlugInOnlyWhenTheyChange) {
  RecordingPlug plug;
  IToggleArea toggle(&plug, {0, 0, 10, 10}, 2);
  toggle.AcceptPlugValue(1.0);
  toggle.AcceptUserValue(1.0);
  EXPECT_TRUE(plug.events.empty());
  toggle.AcceptUserValue(0.0);
  EXPECT_EQ(plug.SetsOf(2), std::vector<double>{0.0});
  EXPECT_EQ(plug.Parameter(2)->GetNormalized(), 0.0);
  toggle.AcceptUserValue(std::nan(""));
  EXPECT_EQ(toggle.Value(), 0.0);
}

// Before any plug value there is no default to restore, so the first double click sends nothing.
TEST(Controls, DoubleClickRestoresTheDefaultOnceKnown) {
  RecordingPlug plug;
  PlainKnob knob(&plug, {0, 0, 10, 10}, 0, DragVertical, 4.0);
  knob.HandleDoubleClick(0, 0, kLeft);  // no default yet
  EXPECT_TRUE(plug.events.empty());
  knob.AcceptPlugValue(0.5);
  // Four px up on the 10 px knob with gearing 4 moves 0.5 to 0.6. The double click then returns it
  // to the default 0.5.
  knob.HandleMouseDrag(0, 0, 0, -4, kLeft);
  knob.HandleDoubleClick(0, 0, kLeft);
  EXPECT_EQ(knob.Value(), 0.5);
  EXPECT_EQ(plug.SetsOf(0).back(), 0.5);
}

TEST(Controls, ContactReleasesToZeroWhateverTheKeys) {
  RecordingPlug plug;
  IBitmapRef strip{nullptr, 10, 20, 2};
  IContactControl contact(&plug, 0, 0, -1, strip, kBlendPlain);
  contact.HandleMouseDown(0, 0, kLeft);
  EXPECT_EQ(contact.Value(), 1.0);
  // The release uses the right-button keys and the value still drops to 0.
  contact.HandleMouseUp(0, 0, kRight);
  EXPECT_EQ(contact.Value(), 0.0);
  EXPECT_TRUE(plug.events.empty());  // no parameter: nobody is told
  EXPECT_FALSE(contact.DoubleClickAsPress());
  EXPECT_TRUE(IContactControlNoDblClick(&plug, 0, 0, -1, strip, kBlendPlain).DoubleClickAsPress());
}

// Adding the same observer twice still yields one call. Two MarkDirty calls before a notification
// count as one pending change, and a second NotifyObservers finds nothing left to report.
TEST(Controls, ObserversAreToldOncePerPendingChange) {
  struct Counter : IObserverInterface {
    int calls = 0;
    void SubjectChanged() override { ++calls; }
  } counter;
  // A null plug-in and paramIdx -1: MarkDirty(true) has nobody to inform, but observers are still
  // told.
  PlainKnob knob(nullptr, {0, 0, 10, 10}, -1, DragVertical, 4.0);
  knob.NotifyObservers();  // no list yet
  knob.AddObserver(&counter);
  knob.AddObserver(&counter);
  knob.NotifyObservers();  // nothing pending
  EXPECT_EQ(counter.calls, 0);
  knob.MarkDirty(false);
  knob.MarkDirty(true);  // no plug-in: informs nobody
  knob.NotifyObservers();
  knob.NotifyObservers();
  EXPECT_EQ(counter.calls, 1);
}

// Greying sets the blend weight to 0.25 and takes the control out of hit testing. The knob below
// at index 0 then answers at (1, 1). Ungreying restores weight 1 and the hit.
TEST(Controls, GreyedDrawsAtAQuarterAndIsNotHit) {
  Bench bench;
  const IBitmapRef light = bench.Image(kImageLight, 2);
  auto* below = new PlainKnob(&bench.plug, {0, 0, 8, 8}, 0, DragVertical, 4.0);
  auto* greyed = new IBitmapControl(&bench.plug, 0, 0, -1, light, kBlendReplace);
  bench.editor->AddControl(below);
  bench.editor->AddControl(greyed);
  greyed->SetGreyed(true);
  EXPECT_EQ(greyed->Blend().weight, 0.25f);
  EXPECT_EQ(bench.editor->FindControlAt(1, 1), 0);
  greyed->SetGreyed(false);
  EXPECT_EQ(greyed->Blend().weight, 1.0f);
  EXPECT_EQ(bench.editor->FindControlAt(1, 1), 1);
}

// While closed, the overlay answers only inside its closed target {0, 70, 10, 80}. Once its value
// is 1 and a tick has passed, it covers the lights at (70, 10). It is bound to no parameter, so no
// plug events arise.
TEST(Controls, OverlayHitAreaFollowsWhatWasDrawn) {
  RecordingPlug plug;
  auto* editor = MiniPedal::Build(&plug);
  editor->Tick();
  IControl* overlay = editor->Control(MiniPedal::kOverlay);
  // Closed: only the closed target answers; the lights below get their point.
  EXPECT_EQ(editor->FindControlAt(72, 12), MiniPedal::kLightA);
  EXPECT_EQ(editor->FindControlAt(5, 75), MiniPedal::kOverlay);
  editor->DispatchMouseDown(5, 75, kLeft);
  editor->DispatchMouseUp(5, 75, kLeft);
  EXPECT_EQ(overlay->Value(), 1.0);
  EXPECT_EQ(editor->FindControlAt(72, 12), MiniPedal::kLightA);  // switches at the tick
  editor->Tick();
  EXPECT_EQ(editor->FindControlAt(72, 12), MiniPedal::kOverlay);
  EXPECT_EQ(editor->ReadPixel(60, 5).Word(), TestImagePixel(kImageOverlay, 1, 0, 0));
  // A right press neither hides nor shows it.
  editor->DispatchMouseDown(72, 12, kRight);
  editor->DispatchMouseUp(72, 12, kRight);
  EXPECT_EQ(overlay->Value(), 1.0);
  editor->DispatchMouseDown(72, 12, kLeft);
  editor->DispatchMouseUp(72, 12, kLeft);
  editor->Tick();
  EXPECT_EQ(overlay->Value(), 0.0);
  EXPECT_EQ(editor->FindControlAt(72, 12), MiniPedal::kLightA);
  EXPECT_TRUE(plug.events.empty());
}

}  // namespace
