// The editor core: control list, values into the controls, hit testing,
// event dispatch with capture and gestures, and the tick.
#include <gtest/gtest.h>

#include <string>

#include "tests/editor/EditorFixture.h"

namespace {

// Left button held, every other flag off.
constexpr IMouseKeys kLeft{true, false, false, false, false};

// Logs every event it receives as a short word.
class LoggingControl : public IControl {
 public:
  // Sets the inherited doubleClickAsPress_ flag, so one class can cover both double-click modes in
  // EventSequencesReachTheRightControl.
  LoggingControl(IProcessorBase* plug, IRectangle rect, int paramIdx, std::string* log,
                 bool dblClickAsPress = false)
      : IControl(plug, rect, paramIdx, kBlendPlain), log_(log) {
    doubleClickAsPress_ = dblClickAsPress;
  }
  void HandleMouseDown(int, int, IMouseKeys) override { *log_ += "down "; }
  void HandleMouseUp(int, int, IMouseKeys) override { *log_ += "up "; }
  // Logs the position and both deltas, so tests can check that deltas come from the last delivered
  // position.
  void HandleMouseDrag(int x, int y, int dX, int dY, IMouseKeys) override {
    *log_ += "drag(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(dX) +
             "," + std::to_string(dY) + ") ";
  }
  void HandleDoubleClick(int, int, IMouseKeys) override { *log_ += "dbl "; }
  // Logs the rectangle's left edge, so each tick's draw order reads as a list of positions.
  bool Draw(IEditorBase*) override {
    *log_ += "draw" + std::to_string(Rect().left) + " ";
    return true;
  }

 private:
  // Points at the test's own string; the control does not own it.
  std::string* log_;
};

// The frame rate falls back to 24 for zero or negative values. Positive values, even 1, are kept.
TEST(EditorCore, FrameRateDefaultsTo24) {
  const std::pair<int, int> cases[] = {{0, 24}, {-5, 24}, {30, 30}, {1, 1}};
  for (auto [given, expected] : cases) {
    EXPECT_EQ(TestEditor(nullptr, given).FrameRate(), expected) << given;
  }
}

// AddBackground puts the background at index 0 and shifts the earlier control to 1. Rectangles
// exclude their right and bottom edges: (20, 20) misses {10, 10, 20, 20}, and (96, 0) misses the
// 96 x 80 background.
TEST(EditorCore, BackgroundGoesFirstAndIsHitWhereNothingElseIs) {
  RecordingPlug plug;
  TestEditor editor(&plug);
  std::string log;
  EXPECT_EQ(editor.AddControl(new LoggingControl(&plug, {10, 10, 20, 20}, -1, &log)), 0);
  editor.AddBackground(kImageBackground, "background.png");
  ASSERT_EQ(editor.NControls(), 2);
  EXPECT_EQ(editor.Control(0)->Rect(), (IRectangle{0, 0, 96, 80}));
  EXPECT_EQ(editor.Control(0)->Blend().kind, kBlendReplace);
  EXPECT_EQ(editor.Control(0)->ParamIdx(), -1);
  EXPECT_EQ(editor.FindControlAt(15, 15), 1);
  for (auto [x, y] : {std::pair{0, 0}, {95, 79}, {20, 20}, {9, 15}}) {
    EXPECT_EQ(editor.FindControlAt(x, y), 0) << x << "," << y;
  }
  for (auto [x, y] : {std::pair{96, 0}, {0, 80}, {-1, 5}, {5, -1}}) {
    EXPECT_EQ(editor.FindControlAt(x, y), -1) << x << "," << y;
  }
}

// The hit test prefers the highest index, skipping hidden and greyed controls. At (25, 25) only
// the greyed control 1 would answer, so the result is -1.
TEST(EditorCore, LaterControlWinsUnlessHiddenOrGreyed) {
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 20, 20}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {10, 10, 30, 30}, -1, &log));
  EXPECT_EQ(editor.FindControlAt(15, 15), 1);
  editor.Control(1)->SetHidden(true);
  EXPECT_EQ(editor.FindControlAt(15, 15), 0);
  editor.Control(1)->SetHidden(false);
  editor.Control(1)->SetGreyed(true);
  EXPECT_EQ(editor.FindControlAt(15, 15), 0);
  EXPECT_EQ(editor.FindControlAt(25, 25), -1);
}

TEST(EditorCore, ValuesFromThePlugInReachTheBoundControls) {
  RecordingPlug plug;
  // With range -10 to 10, the real value 5.0 normalizes to (5 + 10) / 20 = 0.75.
  plug.Parameter(3)->InitContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
  TestEditor editor(&plug);
  std::string log;
  for (int i = 0; i < 3; ++i)
    editor.AddControl(new LoggingControl(&plug, {}, i == 2 ? 1 : 3, &log));
  editor.HideParameterControls(3, true);
  editor.PushParameterToControls(3, 5.0, false);  // real value, converted
  EXPECT_EQ(editor.Control(0)->Value(), 0.75);
  EXPECT_EQ(editor.Control(1)->Value(), 0.75);  // hidden ones too
  EXPECT_EQ(editor.Control(2)->Value(), 0.0);
  editor.PushParameterToControls(7, 5.0, false);  // no such parameter: ignored
  editor.PushParameterToControls(7, 0.5, true);   // no control carries it
  // Out-of-range control indexes, negative or too large, are ignored.
  for (int index : {-1, 3, 1 << 30}) editor.PushValueToControl(index, 0.9);
  EXPECT_EQ(editor.Control(0)->Value(), 0.75);
  editor.PushValueToControl(2, 0.25);
  EXPECT_EQ(editor.Control(2)->Value(), 0.25);
  EXPECT_TRUE(plug.events.empty());
}

// Build attaches last. Each bound control then receives its parameter's default: 0.5 for the knob,
// 1.0 for the toggle. The unbound light keeps -1.
TEST(EditorCore, AttachPushesDefaultsThenCreatesTheSurface) {
  RecordingPlug plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  EXPECT_NE(editor->SurfaceBits(), nullptr);
  EXPECT_EQ(editor->Control(MiniPedal::kKnob)->DefaultValue(), 0.5);
  EXPECT_EQ(editor->Control(MiniPedal::kToggle)->DefaultValue(), 1.0);
  EXPECT_EQ(editor->Control(MiniPedal::kLightA)->DefaultValue(), -1.0);
}

TEST(EditorCore, DragOutsideTheWindowKeepsTheCaptureAndOneGesture) {
  RecordingPlug plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  // Each px moves the knob 1/48. Six px up takes 0.5 to 0.625, and the jump to y = -300 adds 309 /
  // 48, clamped to 1.0.
  IControl* knob = editor->Control(MiniPedal::kKnob);  // 12 px high, gearing 4: 48 px a sweep
  editor->DispatchMouseDown(15, 15, kLeft);
  EXPECT_EQ(editor->CaptureIndex(), MiniPedal::kKnob);
  editor->DispatchMouseDrag(15, 9, kLeft);      // 6 px up
  // A drag to an unchanged position is dropped, so there is only one set for the first move.
  editor->DispatchMouseDrag(15, 9, kLeft);      // same place: not delivered
  editor->DispatchMouseDrag(300, -300, kLeft);  // far outside: still the knob
  editor->DispatchMouseUp(300, -300, kLeft);
  EXPECT_EQ(editor->CaptureIndex(), -1);
  EXPECT_EQ(knob->Value(), 1.0);
  const std::vector<PlugEvent> expected = {{PlugEvent::kBegin, 0, 0.0},
                                           {PlugEvent::kSet, 0, 0.625},
                                           {PlugEvent::kSet, 0, 1.0},
                                           {PlugEvent::kEnd, 0, 0.0}};
  EXPECT_EQ(plug.events, expected);
  // A drag with nothing captured goes nowhere.
  editor->DispatchMouseDrag(15, 30, kLeft);
  EXPECT_EQ(plug.events.size(), expected.size());
}

// A second button pressed while the first holds the knob: the host must not
// be left with a gesture that never ends, wherever the buttons come up.
TEST(EditorCore, APressWhileAnotherIsHeldEndsTheHeldGesture) {
  // The right press outside every control still ends the left press's gesture. The double click
  // with the right button ends the second gesture before sending its set.
  constexpr IMouseKeys kRight{false, true, false, false, false};
  RecordingPlug plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  editor->DispatchMouseDown(15, 15, kLeft);
  editor->DispatchMouseDown(300, -300, kRight);  // outside every control
  editor->DispatchMouseUp(300, -300, {});
  editor->DispatchMouseDown(15, 15, kLeft);
  editor->DispatchDoubleClick(15, 15, kRight);
  const std::vector<PlugEvent> expected = {{PlugEvent::kBegin, 0, 0.0},
                                           {PlugEvent::kEnd, 0, 0.0},
                                           {PlugEvent::kBegin, 0, 0.0},
                                           {PlugEvent::kEnd, 0, 0.0},
                                           {PlugEvent::kSet, 0, 0.5}};  // the double click
  EXPECT_EQ(plug.events, expected);
  EXPECT_EQ(editor->CaptureIndex(), -1);
}

// In both modes the double click arrives after a full press and release. As a press it logs "down"
// and takes the capture; otherwise it logs "dbl" and captures nothing. The second release is
// logged either way.
TEST(EditorCore, EventSequencesReachTheRightControl) {
  struct Case {
    const char* name;
    bool dblClickAsPress;
    std::string expected;
  };
  const Case cases[] = {
      {"double click as press", true, "down up down up "},
      {"plain double click", false, "down up dbl up "},
  };
  for (const Case& c : cases) {
    RecordingPlug plug;
    TestEditor editor(&plug);
    std::string log;
    editor.AddControl(new LoggingControl(&plug, {0, 0, 10, 10}, 0, &log, c.dblClickAsPress));
    editor.DispatchMouseDown(5, 5, kLeft);
    editor.DispatchMouseUp(5, 5, kLeft);
    EXPECT_EQ(editor.DispatchDoubleClick(5, 5, kLeft), c.dblClickAsPress) << c.name;
    EXPECT_EQ(editor.CaptureIndex(), c.dblClickAsPress ? 0 : -1) << c.name;
    editor.DispatchMouseUp(5, 5, kLeft);
    EXPECT_EQ(log, c.expected) << c.name;
    // One gesture for the first press; the double click's press starts none,
    // while every release ends one.
    const std::vector<PlugEvent> gestures = {
        {PlugEvent::kBegin, 0, 0.0}, {PlugEvent::kEnd, 0, 0.0}, {PlugEvent::kEnd, 0, 0.0}};
    EXPECT_EQ(plug.events, gestures) << c.name;
  }
}

// (5, 5) to (7, 2) gives deltas (2, -3), and (7, 2) to (-4, 2) gives (-11, 0). The drag after the
// release reaches nobody.
TEST(EditorCore, DragDeltasComeFromTheLastPosition) {
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 10, 10}, -1, &log));
  editor.DispatchMouseDown(5, 5, kLeft);
  editor.DispatchMouseDrag(7, 2, kLeft);
  editor.DispatchMouseDrag(-4, 2, kLeft);
  editor.DispatchMouseUp(-4, 2, kLeft);
  editor.DispatchMouseDrag(0, 0, kLeft);
  EXPECT_EQ(log, "down drag(7,2,2,-3) drag(-4,2,-11,0) up ");
}

// Until SetTrackHover(true), mouse-over returns false and sets no hover. Moving over empty space
// keeps the last hovered control, and only DispatchMouseLeave clears it.
TEST(EditorCore, HoverIsOffUnlessSwitchedOn) {
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 10, 10}, -1, &log));
  EXPECT_FALSE(editor.DispatchMouseOver(5, 5, {}));
  EXPECT_EQ(editor.HoverIndex(), -1);
  editor.SetTrackHover(true);
  EXPECT_TRUE(editor.DispatchMouseOver(5, 5, {}));
  EXPECT_EQ(editor.HoverIndex(), 0);
  EXPECT_TRUE(editor.DispatchMouseOver(50, 50, {}));  // over nothing: unchanged
  EXPECT_EQ(editor.HoverIndex(), 0);
  editor.DispatchMouseLeave();
  EXPECT_EQ(editor.HoverIndex(), -1);
}

// Presents are counted: 1 for the first tick, then 1 for control 1, 2 for the pushed value and 2
// for the hiding. That makes 6, and quiet ticks present nothing.
TEST(EditorCore, TickRedrawsTheUnionOfDirtyControlsOnly) {
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 10, 10}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {20, 0, 30, 10}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {50, 50, 60, 60}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {}, -1, &log));  // empty: never drawn
  editor.CreateDrawSurface();
  EXPECT_TRUE(editor.Tick());  // everything starts dirty
  EXPECT_EQ(log, "draw0 draw20 draw50 ");
  // The union of the three non-empty rectangles, {0, 0, 10, 10} to {50, 50, 60, 60}.
  EXPECT_EQ(editor.LastPresented(), (IRectangle{0, 0, 60, 60}));
  log.clear();
  EXPECT_FALSE(editor.Tick());
  EXPECT_EQ(editor.PresentCount(), 1);

  editor.Control(1)->MarkDirty(false);
  EXPECT_TRUE(editor.Tick());
  EXPECT_EQ(log, "draw20 ");  // strict: only what meets the rectangle
  EXPECT_EQ(editor.DrawRect(), (IRectangle{20, 0, 30, 10}));

  // A plug-in value is drawn on two ticks, a user change on one.
  log.clear();
  editor.PushValueToControl(2, 0.5);
  editor.Tick();
  editor.Tick();
  EXPECT_FALSE(editor.Tick());
  EXPECT_EQ(log, "draw50 draw50 ");
  // Hiding redraws the area twice without the hidden control.
  log.clear();
  editor.Control(0)->SetHidden(true);
  editor.Tick();
  editor.Tick();
  // Nothing else meets control 0's rectangle, so hiding it leaves nothing to draw there.
  EXPECT_EQ(log, "");
  EXPECT_EQ(editor.PresentCount(), 6);
}

TEST(EditorCore, NonStrictRedrawDrawsAroundEachDirtyControl) {
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 40, 40}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {5, 0, 10, 10}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {20, 0, 30, 10}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {8, 5, 22, 15}, -1, &log));
  // With strict redraw off, each dirty control is drawn, then every visible control whose
  // rectangle meets it, in index order.
  editor.SetStrictRedraw(false);
  editor.Control(3)->SetHidden(true);
  editor.Tick();  // control 0 dirty: everything in order, hidden ones skipped
  EXPECT_EQ(log, "draw0 draw5 draw20 ");
  log.clear();
  // The hidden control was not marked drawn; it draws itself and what meets
  // it on the next two ticks.
  editor.Tick();
  editor.Tick();
  EXPECT_EQ(log, "draw8 draw0 draw5 draw20 draw8 draw0 draw5 draw20 ");
  log.clear();
  editor.Control(1)->MarkDirty(false);
  editor.Tick();
  // Control 1 draws, then control 0, which contains it. Control 2 does not meet {5, 0, 10, 10},
  // and control 3 is hidden.
  EXPECT_EQ(log, "draw5 draw0 ");
  EXPECT_FALSE(editor.Tick());
}

// With no controls, RedrawRect reports true yet presents nothing.
TEST(EditorCore, RedrawOfAnEmptyEditorPresentsNothing) {
  TestEditor editor(nullptr);
  EXPECT_TRUE(editor.RedrawRect({0, 0, 10, 10}));
  EXPECT_EQ(editor.PresentCount(), 0);
}

// CollectDirty and RedrawRect cover only control 1's rectangle, and the observer dirties control 0
// during that pass. Control 0's draw is left pending for the next tick instead of being lost.
TEST(EditorCore, ChangeAnObserverMakesToAnEarlierControlShowsAtTheNextTick) {
  // Control 1's observer changes control 0, which the tick has already passed.
  struct Nudge : IObserverInterface {
    IControl* target = nullptr;
    void SubjectChanged() override { target->AcceptPlugValue(target->Value() + 0.5); }
  } nudge;
  TestEditor editor(nullptr);
  std::string log;
  editor.AddControl(new LoggingControl(nullptr, {0, 0, 10, 10}, -1, &log));
  editor.AddControl(new LoggingControl(nullptr, {20, 0, 30, 10}, -1, &log));
  nudge.target = editor.Control(0);
  editor.Control(1)->AddObserver(&nudge);
  editor.CreateDrawSurface();
  editor.Tick();
  log.clear();
  editor.Control(1)->MarkDirty(false);
  IRectangle rect;
  EXPECT_TRUE(editor.CollectDirty(&rect));
  EXPECT_EQ(rect, (IRectangle{20, 0, 30, 10}));
  editor.RedrawRect(rect);
  EXPECT_EQ(log, "draw20 ");
  log.clear();
  editor.Tick();
  EXPECT_EQ(log, "draw0 ");
}

// ResizeEditor removes every control, drops the capture, reports the new size to the plug-in and
// updates Width(). The drag and release that follow reach nothing, and the tick finds nothing to
// draw.
TEST(EditorCore, ResizeDropsControlsAndCapture) {
  struct SizePlug : RecordingPlug {
    int width = 0, height = 0;
    void EditorResized(int w, int h) override {
      width = w;
      height = h;
    }
  } plug;
  TestEditor* editor = MiniPedal::Build(&plug);
  editor->DispatchMouseDown(15, 15, kLeft);
  editor->ResizeEditor(50, 40);
  EXPECT_EQ(editor->NControls(), 0);
  EXPECT_EQ(editor->CaptureIndex(), -1);
  EXPECT_EQ(plug.width, 50);
  EXPECT_EQ(plug.height, 40);
  EXPECT_EQ(editor->Width(), 50);
  editor->DispatchMouseDrag(20, 20, kLeft);
  editor->DispatchMouseUp(20, 20, kLeft);
  EXPECT_FALSE(editor->Tick());
}

}  // namespace
