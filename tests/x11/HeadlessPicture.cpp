/*
 * Produces the reference picture for the window tests from a headless EditorSession: the script,
 * with three ticks appended, is parsed and run step by step, and any failing step is reported
 * through gtest. The pixels come back with their top byte cleared.
 */
#include "tests/x11/HeadlessPicture.h"

#include <gtest/gtest.h>

#include "effect/CorvalentEffect.h"
#include "tools/snapshot/EditorSession.h"
#include "tools/snapshot/SnapshotScript.h"

namespace x11test {

std::vector<uint32_t> HeadlessPicture(const std::string& script, std::vector<float>* parameters) {
  EditorSession session;
  std::vector<SnapshotStep> steps;
  std::string error;
  EXPECT_TRUE(ParseSnapshotScript(script + "\ntick\ntick\ntick", &steps, &error)) << error;
  for (const SnapshotStep& step : steps)
    EXPECT_TRUE(RunSnapshotStep(session, step, &error)) << error;
  if (parameters != nullptr) {
    parameters->clear();
    // The vector is cleared first and then holds one value per effect parameter, in parameter
    // order.
    for (int i = 0; i < session.Effect().NParams(); ++i) {
      parameters->push_back(session.GetParameter(i));
    }
  }
  std::vector<uint32_t> pixels = session.Pixels();
  for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
  return pixels;
}

}  // namespace x11test
