#pragma once

#include <vector>

#include "framework/vst3/Vst3Abi.h"

// The rest of a host stream, at most maxBytes; false when the stream is
// null, fails or holds more.
bool ReadWholeStream(vst3::IBStream* stream, std::vector<char>& bytes, int maxBytes);
// All of the bytes, or false.
bool WriteWholeStream(vst3::IBStream* stream, const void* data, int size);
