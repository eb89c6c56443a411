// corvalent-render: a command-line VST 2.4 host that renders a file (or the
// built-in guitar riff) through a plug-in module.

#include <cstdio>
#include <exception>
#include <string>

#include "tools/HostPlatform.h"
#include "tools/Render.h"
#include "tools/RenderOptions.h"

int main(int argc, char** argv) {
  render::RenderOptions options;
  std::string error;
  switch (render::ParseRenderOptions(argc, argv, options, error)) {
    case render::ParseOutcome::ShowHelp:
      std::fputs(render::UsageText().c_str(), stdout);
      return 0;
    case render::ParseOutcome::ShowVersion:
      std::printf("corvalent-render %s\n", CORVALENT_VERSION);
      return 0;
    case render::ParseOutcome::Error:
      std::fprintf(stderr, "corvalent-render: %s\n", error.c_str());
      return 2;
    case render::ParseOutcome::Render:
      break;
  }
  render::ReportOversizeWritesAsErrors();
  // Every failure the render knows of is a return value; this catches what
  // the run-time throws (memory exhausted) so the output is still cleaned up.
  try {
    return render::Render(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvalent-render: %s\n", e.what());
    return 1;
  }
}
