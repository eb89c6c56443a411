// The CLAP module's plug-in: the effect (CreatePlugin) as CLAP hosts list it.

#include "framework/clap/ClapPluginMain.h"

namespace {

// Each feature list ends with a null pointer that marks its end. This stereo list describes the
// main plug-in.
constexpr const char* kFeatures[] = {"audio-effect", "pitch-shifter", "distortion", "stereo",
                                     nullptr};
// The mono list describes the variant registered under monoId and monoName.
constexpr const char* kMonoFeatures[] = {"audio-effect", "pitch-shifter", "distortion", "mono",
                                         nullptr};

}  // namespace

const ClapDescription& ClapPluginDescription() {
  // Built once as a function-local static and returned by reference, so the object and its
  // pointers into the feature arrays stay valid across every call.
  static constexpr ClapDescription description{
      .id = "com.velorbit.corvalent",
      .name = "Corvalent",
      .vendor = "Velorbit",
      .version = "2.1.0",
      .description = "Expression-pedal pitch shifter with fourteen interval modes, and a drive",
      .features = kFeatures,
      .monoId = "com.velorbit.corvalent.mono",
      .monoName = "Corvalent (Mono)",
      .monoFeatures = kMonoFeatures,
  };
  return description;
}
