#include "effect/CorvalentEditorLayout.h"

#include <iterator>
#include <memory>
#include <new>

#include "effect/CorvalentIdentity.h"
#include "effect/CorvalentParameters.h"
#include "effect/dsp/PitchMapping.h"
#include "framework/core/IProcessorBase.h"
#include "framework/editor/IEditorRaster.h"
#include "framework/editor/IIndicatorControl.h"
#include "framework/editor/IKnobControl.h"
#include "framework/editor/IOverlayControl.h"
#include "framework/editor/IToggleArea.h"
#include "framework/editor/StompSwitch.h"
#include "framework/windows/EditorFactory.h"
#include "framework/os/Module.h"

namespace {

// 0 asks for the editor's default frame rate.
constexpr int kDefaultFrameRate = 0;

struct Image {
  int resourceId;
  const char* name;
  int frames;
};

constexpr Image kBackground{100, "img/background.png", 1};
constexpr Image kFootSwitch{101, "img/corvalent_button_01.png", 2};
constexpr Image kTreadle{102, "img/corv_pedal.png", 8};
constexpr Image kMetalKnob{103, "img/corvalent_knob_01.png", 65};
constexpr Image kModeKnob{104, "img/corvalent_knob_02.png", 65};
constexpr Image kCredits{105, "img/corvalent_about.png", 1};
constexpr Image kLight{106, "img/corvalent_led_01.png", 2};

// A foot switch latches its section through a hidden toggle area under the
// switch's top-left corner.
struct FootSwitch {
  IRectangle toggle;
  int param;
};

constexpr FootSwitch kDriveSwitch{{289, 244, 319, 274}, kParamDistortion};
constexpr FootSwitch kPitchSwitch{{205, 244, 235, 274}, kParamPitchSwitch};

struct Knob {
  int x;
  int y;
  int param;
};

constexpr double kKnobGearing = 4.0;
constexpr Knob kLevelDriveTone[] = {
    {188, 37, kParamLevel},
    {301, 37, kParamDrive},
    {244, 37, kParamTone},
};
constexpr Knob kModeSelector{244, 102, kParamMode};
constexpr Knob kPedal{-5, 1, kParamPedal};

struct Point {
  int x;
  int y;
};

constexpr Point kDriveLight{305, 229};
constexpr Point kPitchLight{221, 229};
// In mode order; each light sits just left of its interval legend. The right
// column's steps are uneven, as the artwork's legends are.
constexpr Point kModeLights[] = {
    {189, 98}, {189, 110}, {189, 122}, {189, 134}, {189, 146}, {189, 158}, {189, 170},
    {284, 98}, {284, 110}, {284, 126}, {284, 137}, {284, 148}, {284, 159}, {284, 170},
};
static_assert(std::size(kModeLights) == kPitchModes, "one light per mode");

constexpr Point kCreditsAt{183, 78};
// The badge printed across the treadle opens the credits.
constexpr IRectangle kCreditsHotSpot{8, 154, 88, 184};

IBitmapRef Load(IEditorBase& editor, const Image& image) {
  return editor.LoadBitmapResource(image.resourceId, image.name, image.frames);
}

// A control that could not join the list would shift every index kept after
// it and the order drawn, so a build that ran out of memory is given up whole.
int Add(IEditorBase& editor, IControl* control) {
  const int index = editor.AddControl(control);
  if (index < 0) throw std::bad_alloc();
  return index;
}

void AddFootSwitch(IProcessorBase& plug, IEditorBase& editor, const FootSwitch& row) {
  auto* toggle = new IToggleArea(&plug, row.toggle, row.param);
  Add(editor, toggle);
  editor.HideParameterControls(row.param, true);
  if (!StompSwitch::Create(&plug, &editor, row.toggle.left, row.toggle.top,
                           Load(editor, kFootSwitch), toggle)) {
    throw std::bad_alloc();
  }
}

int AddKnob(IProcessorBase& plug, IEditorBase& editor, const Knob& knob, IBitmapRef strip) {
  return Add(editor, new IKnobStripControl(&plug, knob.x, knob.y, knob.param, strip, DragVertical,
                                           kKnobGearing));
}

// A light shows step `step` of the parameter's `steps`: a foot switch's on
// position, or one mode of the selector.
void AddLight(IProcessorBase& plug, IEditorBase& editor, Point at, int param, int step,
              int steps, IBitmapRef strip) {
  Add(editor, new IIndicatorControl(&plug, at.x, at.y, param, step, steps, strip, kBlendPlain));
}

}  // namespace

std::unique_ptr<IEditorBase> CreatePluginEditor(IProcessorBase& plug) {
  // The platform's window half, or the headless editor where the build has
  // none.
  std::unique_ptr<IEditorRaster> editor =
      CreatePlatformEditor(&plug, kCorvalentIdentity.editorWidth,
                           kCorvalentIdentity.editorHeight, kDefaultFrameRate);
  editor->SetModuleInstance(ModuleHandle());
  editor->AddBackground(kBackground.resourceId, kBackground.name);
  if (editor->NControls() != 1) throw std::bad_alloc();

  AddFootSwitch(plug, *editor, kDriveSwitch);
  AddFootSwitch(plug, *editor, kPitchSwitch);

  const IBitmapRef metalKnob = Load(*editor, kMetalKnob);
  for (const Knob& knob : kLevelDriveTone) AddKnob(plug, *editor, knob, metalKnob);
  AddKnob(plug, *editor, kModeSelector, Load(*editor, kModeKnob));
  AddKnob(plug, *editor, kPedal, Load(*editor, kTreadle));

  const IBitmapRef light = Load(*editor, kLight);
  AddLight(plug, *editor, kDriveLight, kParamDistortion, 1, 2, light);
  AddLight(plug, *editor, kPitchLight, kParamPitchSwitch, 1, 2, light);
  for (int mode = 0; mode < kPitchModes; ++mode) {
    AddLight(plug, *editor, kModeLights[mode], kParamMode, mode, kPitchModes, light);
  }

  Add(*editor, new IOverlayControl(&plug, kCreditsAt.x, kCreditsAt.y, -1, Load(*editor, kCredits),
                                   kCreditsHotSpot, kBlendPlain));
  editor->CreateDrawSurface();
  return editor;
}
