#pragma once

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "effect/CorvalentParameters.h"
#include "framework/editor/IBitmapControl.h"
#include "framework/editor/IControl.h"
#include "framework/editor/IEditorRaster.h"
#include "framework/editor/IIndicatorControl.h"
#include "framework/editor/IKnobControl.h"
#include "framework/editor/IOverlayControl.h"
#include "framework/editor/ISwitchControl.h"
#include "framework/editor/IToggleArea.h"
#include "framework/vst/VstAbi.h"
#include "tools/snapshot/EditorSession.h"
#include "tools/snapshot/SnapshotScript.h"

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
  // parameters as it ticks); -1 for a control the editor does not have.
  double ControlValue(const IControl* control) {
    Editor().FollowParameters();
    return control ? control->Value() : -1.0;
  }

  // The editor's controls found by what they do: the one of a kind bound to a
  // parameter, the n-th light following one, the contact drawn over a switch.
  static IControl* Find(IEditorBase& editor, const std::type_info& kind,
                        bool (*fits)(IControl&, int), int param, int nth = 0) {
    for (int i = 0; i < editor.NControls(); ++i) {
      IControl* control = editor.Control(i);
      if (control && typeid(*control) == kind && fits(*control, param) && nth-- == 0) {
        return control;
      }
    }
    return nullptr;
  }
  static bool BoundTo(IControl& control, int param) { return control.ParamIdx() == param; }
  static bool Showing(IControl& control, int param) { return control.FollowsParam(param); }
  static IControl* KnobOf(IEditorBase& editor, int param) {
    return Find(editor, typeid(IKnobStripControl), &BoundTo, param);
  }
  IControl* Knob(int param) { return KnobOf(Editor(), param); }
  IControl* Toggle(int param) { return Find(Editor(), typeid(IToggleArea), &BoundTo, param); }
  IControl* Light(int param, int nth = 0) {
    return Find(Editor(), typeid(IIndicatorControl), &Showing, param, nth);
  }
  IControl* Contact(int param) {
    const IControl* toggle = Toggle(param);
    if (!toggle) return nullptr;
    for (int i = 0; i < Editor().NControls(); ++i) {
      IControl* control = Editor().Control(i);
      if (control && typeid(*control) == typeid(IContactControlNoDblClick) &&
          control->Rect().Meets(toggle->Rect())) {
        return control;
      }
    }
    return nullptr;
  }
  IControl* Background() { return Find(Editor(), typeid(IBitmapControl), &BoundTo, -1); }
  IControl* Credits() { return Find(Editor(), typeid(IOverlayControl), &BoundTo, -1); }
  int Automations(int param) { return session.CountHostCalls(vst::audioMasterAutomate, param); }
  int GesturesBegun(int param) { return session.CountHostCalls(vst::audioMasterBeginEdit, param); }
  int GesturesEnded(int param) { return session.CountHostCalls(vst::audioMasterEndEdit, param); }
  // The lit mode lights, by mode.
  std::vector<int> LitModes() {
    std::vector<int> lit;
    for (int mode = 0; mode < 14; ++mode) {
      if (ControlValue(Light(kParamMode, mode)) != 0.0) lit.push_back(mode);
    }
    return lit;
  }

  EditorSession session;
};
