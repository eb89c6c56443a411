#include "effect/CorvalentParameters.h"

#include <cmath>
#include <iterator>
#include <memory>

#include "effect/CorvalentIdentity.h"
#include "effect/dsp/PitchMapping.h"
#include "framework/core/IProcessorBase.h"
#include "framework/core/PluginFactory.h"

namespace {

// One parameter: what the base declares, and the MIDI controller that moves
// it. A knob or the pedal is continuous over 0 to 1; a foot switch is
// enumerated with two named positions.
struct ParameterRow {
  int index;
  const char* name;
  ParamKind kind = kParamContinuous;  // or kParamEnumerated
  double defaultValue = 0.0;          // also the value of every "Init" preset
  double minimum = 0.0;               // continuous only
  double maximum = 1.0;
  double step = 0.001;
  const char* offText = nullptr;  // enumerated: the texts of 0 and 1
  const char* onText = nullptr;
  // Continuous: the stretches a user picks by name, as a selector knob.
  int stretches = 0;
  IParameter::StretchNamer stretchName = nullptr;
  int controller = -1;
  // Controller values below this put the parameter at 0 (the pedal's heel).
  double controllerDeadZone = 0.0;
  // The host hears of a control change as a gesture; otherwise as a plain
  // change.
  bool gesture = false;
};

constexpr ParameterRow kParameters[] = {
    {.index = kParamLevel, .name = "Level", .defaultValue = 0.5, .controller = 7},
    {.index = kParamDrive, .name = "Drive", .defaultValue = 0.5, .controller = 9},
    {.index = kParamTone, .name = "Tone", .defaultValue = 0.5, .controller = 8},
    {.index = kParamMode,
     .name = "Mode",
     .stretches = kPitchModes,
     .stretchName = &PitchModeName,
     .controller = 6,
     .gesture = true},
    {.index = kParamPedal, .name = "Pitch", .controller = 4, .controllerDeadZone = 0.05},
    {.index = kParamDistortion,
     .name = "Distortion",
     .kind = kParamEnumerated,
     .defaultValue = 1.0,
     .offText = "Off",
     .onText = "On",
     .controller = 13,
     .gesture = true},
    {.index = kParamPitchSwitch,
     .name = "Pitch",
     .kind = kParamEnumerated,
     .defaultValue = 1.0,
     .offText = "Off",
     .onText = "On",
     .controller = 12,
     .gesture = true},
};
static_assert(std::size(kParameters) == kParamCount);
static_assert(kCorvalentIdentity.paramCount == kParamCount);

constexpr bool InIndexOrder() {
  for (int i = 0; i < kParamCount; ++i) {
    if (kParameters[i].index != i) return false;
  }
  return true;
}
static_assert(InIndexOrder(), "rows in parameter index order");

}  // namespace

void DefineCorvalentParameters(IProcessorBase& plug) {
  double defaults[kParamCount] = {};
  for (const ParameterRow& row : kParameters) {
    IParameter* p = plug.Parameter(row.index);
    if (row.kind == kParamContinuous) {
      p->InitContinuous(row.name, row.defaultValue, row.minimum, row.maximum, row.step, "");
      p->SetStretchNames(row.stretches, row.stretchName);
    } else {
      p->InitEnumerated(row.name, static_cast<int>(row.defaultValue), 2);
      p->SetDisplayText(0, row.offText);
      p->SetDisplayText(1, row.onText);
    }
    defaults[row.index] = row.defaultValue;
  }
  plug.DefinePresetValues("Init", defaults, kParamCount);
  plug.DefineDefaultPresets("Init", kCorvalentIdentity.presetCount - 1);
}

ControllerMove MoveForController(int controller, int value) {
  for (const ParameterRow& row : kParameters) {
    if (row.controller != controller) continue;
    const double v = value / 127.0;
    ControllerMove move{row.index, v < row.controllerDeadZone ? 0.0 : v, row.gesture};
    // A switch turns on from the middle of the controller's range.
    if (row.kind == kParamEnumerated) move.value = std::trunc(v + 0.5);
    return move;
  }
  return {};
}

std::unique_ptr<IProcessorBase> CreatePluginModel() {
  auto model = std::make_unique<IProcessorBase>(kCorvalentIdentity);
  DefineCorvalentParameters(*model);
  return model;
}
