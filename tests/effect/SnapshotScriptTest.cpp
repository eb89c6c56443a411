/*
 * Checks ParseSnapshotScript. A script with comments, blank lines, a CRLF ending and every step
 * kind must read into the right steps, fields and modifier keys. Each malformed line must be
 * refused with an error that names its line.
 */
#include <gtest/gtest.h>

#include "tools/snapshot/SnapshotScript.h"

// The snapshot script drives the editor tests too: a misread line would test
// something else than it says.

TEST(SnapshotScript, ReadsEachStep) {
  std::vector<SnapshotStep> steps;
  std::string error;
  ASSERT_TRUE(
      ParseSnapshotScript("# a comment\n\nset Mode 0.25\npress 1 -2 right ctrl\r\n"
                          "drag 3 4 shift\nrelease 5 6 right\ndouble 7 8 alt  # why\n"
                          "wheel 9 10 -3 ctrl\ntick\ntick 12\n",
                          &steps, &error))
      << error;
  // Comment and blank lines yield no step, so the ten text lines give eight steps.
  ASSERT_EQ(steps.size(), 8u);
  EXPECT_EQ(steps[0].kind, SnapshotStep::kSet);
  EXPECT_EQ(steps[0].parameter, "Mode");
  EXPECT_EQ(steps[0].value, 0.25);
  EXPECT_EQ(steps[1].kind, SnapshotStep::kPress);
  // Negative coordinates are accepted.
  EXPECT_EQ(steps[1].y, -2);
  EXPECT_TRUE(steps[1].keys.right && steps[1].keys.ctrl && !steps[1].keys.left);
  // Drag takes the left button when none is named.
  EXPECT_TRUE(steps[2].keys.left && steps[2].keys.shift);
  // A release holds no button.
  EXPECT_FALSE(steps[3].keys.left || steps[3].keys.right);
  EXPECT_TRUE(steps[4].kind == SnapshotStep::kDoubleClick && steps[4].keys.alt);
  EXPECT_EQ(steps[5].count, -3);
  // A bare tick counts one.
  EXPECT_EQ(steps[6].count, 1);
  EXPECT_EQ(steps[7].count, 12);
}

TEST(SnapshotScript, RefusesWhatItCannotRead) {
  const char* bad[] = {
      "jump 1 2", "press 1",      "press 1 2 middle",    "press 1.5 2",
      "set Mode", "set Mode nan", "set Mode 1 2",        "wheel 1 2",
      "tick -1",  "tick 2 3",     "press 99999999999 0",
  };
  for (const char* line : bad) {
    std::vector<SnapshotStep> steps;
    std::string error;
    EXPECT_FALSE(ParseSnapshotScript(std::string("tick\n") + line, &steps, &error)) << line;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  }
}
