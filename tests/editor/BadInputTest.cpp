// Whatever arrives, the editor neither crashes nor keeps a stale capture, and a
// broken image costs only the control that shows it.
#include <gtest/gtest.h>

#include <climits>

#include "tests/editor/EditorFixture.h"

namespace {

constexpr IMouseKeys kLeft{true, false, false, false, false};

TEST(BadInput, BrokenImagesDrawNothingAndTheRestWorks) {
  RecordingPlug plug;
  auto* editor = new IEditorHeadless(&plug, 40, 30, 0);
  editor->AddBackground(301, "corrupt.png");  // starts like a PNG, then breaks off
  const IBitmapRef missing = editor->LoadBitmapResource(399, "missing.png", 2);
  const IBitmapRef strip = editor->LoadBitmapResource(300, "strip.png", 2);
  EXPECT_EQ(missing.data, nullptr);
  EXPECT_EQ(missing.width, 0);
  const int broken = editor->AddControl(new IKnobStripControl(&plug, 2, 2, 0, missing, 0, 4.0));
  const int working = editor->AddControl(new IKnobStripControl(&plug, 10, 10, 1, strip, 0, 4.0));
  plug.AttachEditor(editor);
  editor->Tick();

  // The working knob shows its first frame; nothing else was drawn.
  EXPECT_EQ(editor->ReadPixel(10, 10), (IPixelColor{255, 0, 0, 200}));
  EXPECT_EQ(editor->ReadPixel(2, 2), (IPixelColor{}));
  EXPECT_EQ(editor->Control(0)->Rect(), (IRectangle{}));
  // The broken knob has no area: presses there reach nothing.
  EXPECT_EQ(editor->FindControlAt(2, 2), -1);
  EXPECT_EQ(editor->Control(broken)->Rect(), (IRectangle{2, 2, 2, 2}));
  editor->DispatchMouseDown(12, 12, kLeft);
  editor->DispatchMouseDrag(12, 4, kLeft);
  editor->DispatchMouseUp(12, 4, kLeft);
  editor->Tick();
  EXPECT_EQ(editor->Control(working)->Value(), 0.5);  // 8 px up on a 4 px knob, gearing 4
  EXPECT_EQ(editor->ReadPixel(10, 10), (IPixelColor{255, 0, 120, 40}));
}

TEST(BadInput, ExtremeCoordinatesAndWheelTurns) {
  const std::pair<int, int> points[] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {-1, -1},
                                        {INT_MIN, 15},      {15, INT_MAX},      {15, 15}};
  for (auto [px, py] : points) {
    for (auto [dx, dy] : points) {
      RecordingPlug plug;
      TestEditor* editor = MiniPedal::Build(&plug);
      editor->DispatchMouseDown(px, py, kLeft);
      editor->DispatchMouseDrag(dx, dy, kLeft);
      editor->DispatchMouseDrag(px, py, kLeft);
      editor->DispatchWheel(dx, dy, kLeft, INT_MIN);
      editor->DispatchWheel(dx, dy, kLeft, INT_MAX);
      editor->DispatchKey(dx, dy, KeyZ);
      editor->DispatchMouseUp(dx, dy, kLeft);
      EXPECT_EQ(editor->CaptureIndex(), -1);
      if (editor->DispatchDoubleClick(dx, dy, kLeft)) editor->DispatchMouseUp(dx, dy, kLeft);
      EXPECT_EQ(editor->CaptureIndex(), -1);
      editor->Tick();
      for (int p = 0; p < RecordingPlug::kParams; ++p) {
        const double v = plug.Parameter(p)->GetNormalized();
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << p;
      }
    }
  }
}

TEST(BadInput, EventsBeforeTheSurfaceExist) {
  RecordingPlug plug;
  auto* editor = new TestEditor(&plug);
  editor->AddBackground(kImageBackground, "background.png");
  const IBitmapRef knob = editor->LoadBitmapResource(kImageKnob, "knob.png", 65);
  editor->AddControl(new IKnobStripControl(&plug, 10, 10, 0, knob, DragVertical, 4.0));
  editor->DispatchMouseDown(15, 15, kLeft);
  editor->DispatchMouseDrag(15, 3, kLeft);
  editor->DispatchMouseUp(15, 3, kLeft);
  editor->DispatchWheel(15, 15, kLeft, 3);
  EXPECT_FALSE(editor->DispatchDoubleClick(15, 15, kLeft));
  EXPECT_TRUE(editor->Tick());
  EXPECT_EQ(editor->ReadPixel(15, 15), (IPixelColor{}));
  plug.AttachEditor(editor);  // the surface arrives; the values are the plug-in's
  editor->MarkAllControlsDirty();
  editor->Tick();
  EXPECT_EQ(editor->ReadPixel(10, 10).Word(),
            TestImagePixel(kImageKnob, 1 + static_cast<int>(64 * editor->Control(1)->Value() + 0.5),
                           0, 0));
}

TEST(BadInput, DeletingThePlugInDuringADrag) {
  // The editor and its foot switches go with the plug-in; nothing is left
  // holding the capture (ASan watches the rest).
  for (int pressed : {MiniPedal::kKnob, MiniPedal::kContact, MiniPedal::kOverlay}) {
    auto plug = std::make_unique<RecordingPlug>();
    TestEditor* editor = MiniPedal::Build(plug.get());
    editor->Tick();
    const IRectangle& target = editor->Control(pressed)->TargetRect();
    editor->DispatchMouseDown(target.left + 1, target.top + 1, kLeft);
    editor->DispatchMouseDrag(target.left + 3, target.top - 5, kLeft);
    EXPECT_EQ(editor->CaptureIndex(), pressed);
    plug.reset();
  }
}

}  // namespace
