// The pedal as VST 3 hosts know it: class identifiers (hosts store sessions
// by them: never change them), category, the Mode as a list of its
// intervals, and the MIDI controllers of the parameter chart.

#include "effect/CorvalentParameters.h"
#include "effect/dsp/PitchMapping.h"
#include "framework/vst3/Vst3PluginMain.h"

namespace {

// The mode a Mode value selects, as the effect selects it.
int ModeOf(double value) {
  const double v = value > 1.0 ? 1.0 : (value >= 0.0 ? value : 0.0);
  return static_cast<int>(v * (kPitchModes - 1));
}

// The middle of a mode's range (the last mode is the top value alone), so
// that no rounding moves it into a neighbour.
double ValueOfMode(int mode) {
  if (mode >= kPitchModes - 1) return 1.0;
  return (mode + 0.5) / (kPitchModes - 1);
}

bool ControllerUsed(int controller) {
  return MoveForController(controller, 0).param >= 0;
}

}  // namespace

const Vst3Description& Vst3PluginDescription() {
  static const Vst3Description kDescription{
      .processorCid = vst3::MakeUid(0x6A1F3C92, 0x4B7E4D05, 0x9E21C8B4, 0x3D57A0E6),
      .controllerCid = vst3::MakeUid(0xC4E28B17, 0x9D3A4F60, 0xB15E7A2C, 0x8F04D391),
      .subCategories = "Fx|Pitch Shift|Distortion",
      .list = {.paramIndex = kParamMode,
               .entries = kPitchModes,
               .entryName = PitchModeName,
               .entryOf = ModeOf,
               .valueOf = ValueOfMode},
      .controllerUsed = ControllerUsed,
  };
  return kDescription;
}
