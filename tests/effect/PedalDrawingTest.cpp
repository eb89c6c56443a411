#include <cstdint>
#include <memory>
#include <random>

#include "framework/editor/BitmapCache.h"
#include "tests/effect/PedalEditorFixture.h"
#include "tests/effect/PedalPicture.h"

// What the pedal editor draws: redrawing only what changed must give the same
// picture as drawing everything, and that picture must be the artwork's frames
// at their places.

namespace {

constexpr IRectangle kWholeEditor{0, 0, kPedalWidth, kPedalHeight};

// FNV-1a over the colour words, for comparing pictures across platforms.
uint64_t Fingerprint(const std::vector<uint32_t>& pixels) {
  uint64_t hash = 14695981039346656037ull;
  for (uint32_t word : pixels) {
    for (int shift = 0; shift < 32; shift += 8) {
      hash = (hash ^ ((word >> shift) & 0xFF)) * 1099511628211ull;
    }
  }
  return hash;
}

struct DrawnState {
  const char* name;
  const char* steps;
  PedalFrames frames;
  // The same picture on every platform: change these only with the artwork.
  uint64_t fingerprint;
};

const DrawnState kStates[] = {
    {"as opened", "", {1, 1, 33, 33, 33, 1, 1, true, true, 0, false}, 0x155a59b159eb0947},
    {"turned, switched and the credits open",
     "set Level 0\nset Drive 1\nset Tone 0.25\nset Mode 1\nset 4 0.6\n"
     "press 300 255\ntick\npress 40 170\nrelease 40 170\ntick 2",
     {2, 1, 1, 65, 17, 65, 5, false, true, 13, true},
     0x378b7c25d4911850},
    {"toe down in the middle mode",
     "set 4 1\nset Mode 0.5\nset 6 0\ntick 2",
     {1, 1, 33, 33, 33, 33, 8, true, false, 6, false},
     0xc72e2b4ac3279cad},
};

}  // namespace

TEST_F(PedalEditor, DrawsTheArtworksFramesAtTheirPlaces) {
  for (const DrawnState& state : kStates) {
    SCOPED_TRACE(state.name);
    EditorSession fresh;
    std::vector<SnapshotStep> steps;
    std::string error;
    ASSERT_TRUE(ParseSnapshotScript(state.steps, &steps, &error)) << error;
    for (const SnapshotStep& step : steps) ASSERT_TRUE(RunSnapshotStep(fresh, step, &error));
    const std::vector<uint32_t> drawn = fresh.Pixels();
    const std::vector<uint32_t> composed = ComposePedal(state.frames);
    ASSERT_EQ(composed.size(), drawn.size());
    int differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i) differing += drawn[i] != composed[i];
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(Fingerprint(drawn), state.fingerprint) << std::hex << Fingerprint(drawn);
  }
}

// Seeded random presses, drags, wheels, double clicks, automation and ticks;
// after every tick the surface must equal a redraw of the whole editor.
TEST_F(PedalEditor, IncrementalRedrawEqualsAFullRedraw) {
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    EditorSession run;
    std::mt19937 random(seed);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    int x = 0;
    int y = 0;
    for (int step = 0; step < 400; ++step) {
      // Mostly on a control, now and then anywhere, the window's outside included.
      if (below(4) == 0) {
        x = below(kPedalWidth + 80) - 40;
        y = below(kPedalHeight + 80) - 40;
      } else if (IControl* c = run.Editor().Control(1 + below(run.Editor().NControls() - 1));
                 c && below(3) != 0) {
        x = c->Rect().left + below(c->Rect().Width() + 1);
        y = c->Rect().top + below(c->Rect().Height() + 1);
      }
      IMouseKeys keys;
      keys.right = below(8) == 0;
      keys.left = !keys.right;
      keys.shift = below(6) == 0;
      keys.ctrl = below(6) == 0;
      IEditorRaster& editor = run.Editor();
      switch (below(9)) {
        case 0:
          editor.DispatchMouseDown(x, y, keys);
          break;
        case 1:
          editor.DispatchMouseUp(x, y, keys);
          break;
        case 2:
        case 3:
          editor.DispatchMouseDrag(x + below(61) - 30, y + below(61) - 30, keys);
          break;
        case 4:
          editor.DispatchWheel(x, y, keys, below(11) - 5);
          break;
        case 5:
          editor.DispatchDoubleClick(x, y, keys);
          break;
        case 6:
          run.SetParameter(below(7), static_cast<float>(below(1001)) / 1000.0f);
          break;
        default: {
          editor.Tick();
          const std::vector<uint32_t> incremental = run.Pixels();
          editor.RedrawRect(kWholeEditor);
          ASSERT_TRUE(incremental == run.Pixels()) << "seed " << seed << ", step " << step;
        }
      }
    }
  }
}

TEST(PedalImages, ASecondInstanceDecodesNothingMore) {
  EditorSession first;
  BitmapCache& cache = BitmapCache::Instance();
  const int images = cache.Count();
  const int64_t bytes = cache.PixelBytes();
  EXPECT_EQ(images, 7);
  // The seven strips, four bytes a pixel.
  EXPECT_EQ(bytes, 4 * (363 * 334 + 40 * 80 + 200 * 2648 + 2 * 40 * 2600 + 162 * 107 + 8 * 16));
  EditorSession second;
  EXPECT_EQ(cache.Count(), images);
  EXPECT_EQ(cache.PixelBytes(), bytes);
}
