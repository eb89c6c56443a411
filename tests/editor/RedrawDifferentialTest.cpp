// Redrawing only what changed must leave the surface exactly as drawing
// everything from scratch would, whatever the user and the plug-in did.
#include <gtest/gtest.h>

#include <random>

#include "tests/editor/EditorFixture.h"

namespace {

// Plays random user and plug-in actions on an editor. Seeding std::mt19937 makes each seed replay
// the same sequence, so a failing seed can be rerun.
class EventPlayer {
 public:
  EventPlayer(TestEditor* editor, uint32_t seed) : editor_(editor), random_(seed) {}

  void PlayOne() {
    const auto [x, y] = Point();
    // The left button is always down, and right, middle and the next key each join with odds of 1
    // in 8, 1 in 6 and 1 in 6.
    const IMouseKeys keys{true, Chance(8), Chance(6), Chance(6), false};
    switch (Pick(0, 7)) {
      case 0:
        editor_->DispatchMouseDown(x, y, keys);
        break;
      case 1:
        editor_->DispatchMouseDrag(x, y, keys);
        break;
      case 2:
        editor_->DispatchMouseUp(x, y, keys);
        break;
      case 3:
        editor_->DispatchWheel(x, y, keys, Pick(-5, 5));
        break;
      case 4:
        // An accepted double click is followed by its release, so the next action does not start
        // with a button held.
        if (editor_->DispatchDoubleClick(x, y, keys)) editor_->DispatchMouseUp(x, y, keys);
        break;
      case 5:
        editor_->PushParameterToControls(Pick(0, RecordingPlug::kParams - 1), Unit(), true);
        break;
      case 6:
        // Indices run from -1 to NControls, one past each end, so out-of-range controls are sent
        // values too.
        editor_->PushValueToControl(Pick(-1, editor_->NControls()), Chance(2) ? 1.0 : 0.0);
        break;
      default:
        editor_->Tick();
        break;
    }
  }

 private:
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }
  double Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_); }
  // Mostly inside some control, sometimes anywhere around the editor.
  std::pair<int, int> Point() {
    // One point in five falls anywhere in a margin of 40 around the 96 x 80 editor, including
    // outside it.
    if (Chance(5)) return {Pick(-40, 140), Pick(-40, 120)};
    const IControl* control = editor_->Control(Pick(0, editor_->NControls() - 1));
    // When a control has a target rectangle, clicks aim there rather than at its drawn rectangle.
    const IRectangle& r = control->TargetRect().IsEmpty() ? control->Rect() : control->TargetRect();
    return {Pick(r.left, r.right), Pick(r.top, r.bottom)};
  }

  TestEditor* editor_;
  std::mt19937 random_;
};

// Ticks until nothing is left to draw.
void Settle(TestEditor* editor) {
  // The loop stops as soon as Tick reports nothing drawn, and after at most four ticks.
  for (int i = 0; i < 4 && editor->Tick(); ++i) {
  }
}

// Each seed plays 6 rounds of 40 actions. After each round, the settled surface is overwritten
// with one colour and fully redrawn, and the result must match pixel for pixel.
TEST(RedrawDifferential, IncrementalRedrawEqualsAFullRedraw) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RecordingPlug plug;
    TestEditor* editor = MiniPedal::Build(&plug);
    EventPlayer player(editor, seed);
    for (int checkpoint = 0; checkpoint < 6; ++checkpoint) {
      for (int i = 0; i < 40; ++i) player.PlayOne();
      Settle(editor);
      const std::vector<uint32_t> incremental = SurfacePixels(*editor);
      // From scratch, as when a window opens: spoil the surface, redraw all.
      const IBlendSpec replace{kBlendReplace, 1.0f};
      editor->FillRectangle({255, 1, 2, 3}, {0, 0, TestEditor::kWidth, TestEditor::kHeight},
                            &replace);
      editor->MarkAllControlsDirty();
      Settle(editor);
      ASSERT_EQ(FirstDifference(SurfacePixels(*editor), incremental, TestEditor::kWidth), "same")
          << "checkpoint " << checkpoint;
    }
  }
}

}  // namespace
