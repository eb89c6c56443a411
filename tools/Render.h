#pragma once
// One render: the source read, played through the plug-in and written a
// block at a time.

#include "tools/RenderOptions.h"

namespace render {

// Returns the process exit code: 0 rendered, 1 failed (with a message on
// stderr, and no output left behind).
int Render(const RenderOptions& options);

}  // namespace render
