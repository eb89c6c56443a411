#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/editor/IControl.h"
#include "framework/editor/IEditorRaster.h"
#include "framework/vst/VstAbi.h"
#include "tools/snapshot/EditorSession.h"
#include "tools/snapshot/SnapshotScript.h"

// Positions in the pedal editor's control list.
enum PedalControl : int {
  kBackgroundControl = 0,
  kDriveToggle = 1,
  kDriveContact = 2,
  kPitchToggle = 3,
  kPitchContact = 4,
  kLevelKnob = 5,
  kDriveKnob = 6,
  kToneKnob = 7,
  kModeKnob = 8,
  kPedalControl = 9,
  kDriveLight = 10,
  kPitchLight = 11,
  kFirstModeLight = 12,
  kCreditsOverlay = 26,
  kPedalControlCount = 27,
};

enum PedalParam : int {
  kLevel = 0,
  kDrive = 1,
  kTone = 2,
  kMode = 3,
  kPedal = 4,
  kDistortion = 5,
  kPitchSwitch = 6,
};

// The effect's own editor, opened as a host opens it, driven by script steps.
class PedalEditor : public ::testing::Test {
 protected:
  // Runs snapshot-script steps ("press 40 170\nrelease 40 170\ntick").
  void Run(const std::string& script) {
    std::vector<SnapshotStep> steps;
    std::string error;
    ASSERT_TRUE(ParseSnapshotScript(script, &steps, &error)) << error;
    for (const SnapshotStep& step : steps) {
      ASSERT_TRUE(RunSnapshotStep(session, step, &error)) << step.text << ": " << error;
    }
  }
  IEditorRaster& Editor() { return session.Editor(); }
  // What the control shows from the next frame on (the window follows the
  // parameters as it ticks); -1 for a position the list does not have.
  double ControlValue(int index) {
    Editor().FollowParameters();
    return ValueOf(Editor(), index);
  }
  static double ValueOf(IEditorBase& editor, int index) {
    IControl* control = editor.Control(index);
    return control ? control->Value() : -1.0;
  }
  int Automations(int param) { return session.CountHostCalls(vst::audioMasterAutomate, param); }
  int GesturesBegun(int param) { return session.CountHostCalls(vst::audioMasterBeginEdit, param); }
  int GesturesEnded(int param) { return session.CountHostCalls(vst::audioMasterEndEdit, param); }
  // The lit mode lights, by mode.
  std::vector<int> LitModes() {
    std::vector<int> lit;
    for (int mode = 0; mode < 14; ++mode) {
      if (ControlValue(kFirstModeLight + mode) != 0.0) lit.push_back(mode);
    }
    return lit;
  }

  EditorSession session;
};
