#pragma once

#include <cstdint>

// Whether a block from a host (or a file) is a state this framework saved:
// the magic and the format version this build writes followed by one double
// per parameter, or those doubles alone, as a block without header is read;
// and every value finite. Null when it is; otherwise the reason, one short
// line. Every binding checks a state with this before anything is loaded.
const char* StateBlockProblem(const void* data, int64_t size, int nValues);
