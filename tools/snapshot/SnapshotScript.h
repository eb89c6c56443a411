#pragma once

#include <string>
#include <vector>

#include "framework/editor/EditorTypes.h"

class EditorSession;

// One step of a snapshot script. The script has one step a line; '#' starts a
// comment. Positions are editor pixels; modifier words follow the numbers.
//
//   set <parameter> <value>          host automation, normalised (name or index)
//   press <x> <y> [right] [shift] [ctrl] [alt]
//   drag <x> <y> [modifiers]         the pointer moves with the button held
//   release <x> <y> [modifiers]      after a frame when no tick came since the press
//   double <x> <y> [modifiers]       a double click's second press
//   wheel <x> <y> <notches> [modifiers]
//   tick [n]                         n timer ticks (1 when left out)
struct SnapshotStep {
  enum Kind { kSet, kPress, kDrag, kRelease, kDoubleClick, kWheel, kTick };
  Kind kind = kTick;
  std::string parameter;
  double value = 0.0;
  int x = 0;
  int y = 0;
  int count = 1;  // wheel notches or ticks
  IMouseKeys keys;
  std::string text;  // the line as written, for messages
};

// False with a message naming the line when a line cannot be read.
bool ParseSnapshotScript(const std::string& script, std::vector<SnapshotStep>* steps,
                         std::string* error);

// Runs one step against the session's editor; false (with a message) for a
// parameter the effect does not have.
bool RunSnapshotStep(EditorSession& session, const SnapshotStep& step, std::string* error);
