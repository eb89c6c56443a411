#include "tests/effect/PedalEditorFixture.h"
#include "tests/effect/PedalPicture.h"

// This program's resources lack the foot switch's image and hold text where
// the mode knob's image should be (see CMakeLists.txt). The controls without
// a picture draw nothing; everything else draws and works.

TEST_F(PedalEditor, ControlsWithoutTheirImageDrawNothingAndTheRestWorks) {
  ASSERT_EQ(Editor().NControls(), 27);
  ASSERT_NE(Contact(kParamDistortion), nullptr);
  ASSERT_NE(Knob(kParamMode), nullptr);
  EXPECT_TRUE(session.Pixels() == ComposePedal({1, 1, 33, 33, 33, 1, 1, true, true, 0, false}));

  Run("press 208 57\ndrag 208 41\nrelease 208 41\n"   // level
      "press 300 255\ntick\nrelease 300 255\ntick\n"  // where the drive switch would be
      "press 264 122\ndrag 264 90\nrelease 264 90\n"  // where the mode knob would be
      "set Mode 1\nset 4 1\ntick 2");
  EXPECT_FLOAT_EQ(session.GetParameter(kParamLevel), 0.6f);
  EXPECT_EQ(session.GetParameter(kParamDistortion), 1.0f);
  EXPECT_EQ(Automations(kParamMode), 0);
  EXPECT_EQ(LitModes(), std::vector<int>{13});
  EXPECT_EQ(Editor().CaptureIndex(), -1);
  EXPECT_TRUE(session.Pixels() == ComposePedal({1, 1, 39, 33, 33, 65, 8, true, true, 13, false}));

  // The credits still open from the badge.
  Run("press 40 170\nrelease 40 170\ntick");
  EXPECT_EQ(ControlValue(Credits()), 1.0);
}
