#pragma once
// State chunk files (--load-chunk, --save-chunk): the plug-in's bytes as they
// are, no header of ours.

#include <string>
#include <vector>

namespace render {

// State chunks of any plug-in we know are a few kilobytes.
constexpr long kLargestChunkBytes = 64L << 20;

// The whole file; false with error for a missing, empty, unreadable or
// oversized one.
bool ReadChunkFile(const std::string& path, std::vector<char>& bytes, std::string& error);

// Writes the chunk to descriptor (an OutputFile's temporary file) and closes
// it, even when it fails; the caller commits the OutputFile.
bool WriteChunkFile(int descriptor, const std::vector<char>& bytes, std::string& error);

}  // namespace render
