#pragma once
// State chunk files (--load-chunk, --save-chunk): the plug-in's bytes as they
// are, no header of ours.

#include <string>
#include <vector>

#include "tools/OutputFile.h"

namespace render {

// State chunks of any plug-in we know are a few kilobytes.
constexpr long kLargestChunkBytes = 64L << 20;

// The whole file; false with error for a missing, empty, unreadable or
// oversized one.
bool ReadChunkFile(const std::string& path, std::vector<char>& bytes, std::string& error);

// Writes the chunk to the output's temporary file; the caller commits it.
bool WriteChunkFile(OutputFile& out, const std::vector<char>& bytes, std::string& error);

}  // namespace render
