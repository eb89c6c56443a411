// The pedal as VST 3 hosts know it: class identifiers (hosts store sessions
// by them: never change them), category, and the MIDI controllers of the
// parameter chart.

#include "effect/CorvalentParameters.h"
#include "framework/vst3/Vst3PluginMain.h"

namespace {

bool ControllerUsed(int controller) {
  return MoveForController(controller, 0).param >= 0;
}

}  // namespace

const Vst3Description& Vst3PluginDescription() {
  static const Vst3Description kDescription{
      .processorCid = vst3::MakeUid(0x6A1F3C92, 0x4B7E4D05, 0x9E21C8B4, 0x3D57A0E6),
      .controllerCid = vst3::MakeUid(0xC4E28B17, 0x9D3A4F60, 0xB15E7A2C, 0x8F04D391),
      .subCategories = "Fx|Pitch Shift|Distortion",
      .controllerUsed = ControllerUsed,
  };
  return kDescription;
}
