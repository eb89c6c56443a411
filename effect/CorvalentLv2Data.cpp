// Writes the LV2 bundle's manifest.ttl and the pedal's data file from a
// constructed effect, so the ports always match the parameters.
//   corvalent-lv2-data BUNDLE_DIR BINARY_NAME DATA_FILE_NAME [UI_BINARY_NAME]

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "effect/CorvalentEffect.h"
#include "effect/CorvalentLv2.h"
#include "framework/lv2/Lv2Ports.h"
#include "framework/lv2/Lv2Turtle.h"

namespace {

using Mode = CorvalentEffect::ParamIndex;

// For each mode, the smallest port value that selects it, found by asking
// the effect, and the interval it sweeps.
bool FindModePoints(CorvalentEffect& effect, std::vector<Lv2ScalePoint>& points) {
  const IParameter* parameter = effect.Parameter(Mode::kParamMode);
  if (parameter == nullptr) return false;
  // The effect's current mode value is remembered so it can be put back once the search succeeds.
  const double initial = parameter->Value();
  auto modeAt = [&effect](float value) {
    ApplyControlValue(effect, Mode::kParamMode, value);
    return effect.ModeIndex();
  };
  for (int mode = 0; mode < kPitchModes; ++mode) {
    // The search starts from an evenly spaced guess. With 14 modes, mode 3 starts at 3/13.
    float value = static_cast<float>(mode) / static_cast<float>(kPitchModes - 1);
    // Steps down one float at a time while the next lower value still selects this mode, ending at
    // the lowest value that does.
    while (value > 0.0f && modeAt(std::nextafter(value, 0.0f)) == mode) {
      value = std::nextafter(value, 0.0f);
    }
    while (value < 1.0f && modeAt(value) < mode) value = std::nextafter(value, 2.0f);
    // A value that lands on a later mode means no port value selects this one. The search then
    // fails without restoring the initial value.
    if (modeAt(value) != mode) return false;
    points.push_back({value, PitchModeName(mode)});
  }
  ApplyControlValue(effect, Mode::kParamMode, static_cast<float>(initial));
  return true;
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Success is read from the stream's state after the flush, so a failed open or write returns
  // false.
  return static_cast<bool>(file.flush());
}

}  // namespace

int main(int argc, char** argv) {
  // Takes three arguments, or four when a UI binary is named. Anything else prints the usage and
  // exits with 2.
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: %s BUNDLE_DIR BINARY_NAME DATA_FILE_NAME [UI_BINARY_NAME]\n",
                 argv[0]);
    return 2;
  }
  CorvalentEffect effect;
  Lv2BundleInfo info;
  info.uri = kCorvalentLv2Uri;
  info.binary = argv[2];
  info.dataFile = argv[3];
  info.licenceUri = kCorvalentLicenceUri;
  if (argc == 5) {
    info.uiUri = kCorvalentLv2UiUri;
    info.uiBinary = argv[4];
  }
  // Holds one scale-point list per parameter, of which only the mode's is filled.
  info.scalePoints.resize(CorvalentEffect::kParamCount);
  if (!FindModePoints(effect, info.scalePoints[Mode::kParamMode])) {
    std::fprintf(stderr, "%s: a mode cannot be reached from a port value\n", argv[0]);
    return 1;
  }
  const std::string dir = argv[1];
  // The data file is written under the name given as the third argument, which is also the name
  // the manifest records.
  if (!WriteFile(dir + "/manifest.ttl", ManifestTurtle(info)) ||
      !WriteFile(dir + "/" + argv[3], PluginTurtle(effect, info))) {
    std::fprintf(stderr, "%s: cannot write into %s\n", argv[0], argv[1]);
    return 1;
  }
  return 0;
}
