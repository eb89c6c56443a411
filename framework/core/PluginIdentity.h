#pragma once

#include <cstdint>

// A four-character code as hosts store plug-in and maker identifiers.
constexpr int32_t FourCharCode(char a, char b, char c, char d) {
  return static_cast<int32_t>((static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
                              (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
                              static_cast<uint32_t>(static_cast<unsigned char>(d)));
}

// What a plug-in is, fixed before any instance exists: every binding reads
// its names, identifiers and shape from here, so they agree across formats.
struct PluginIdentity {
  const char* effectName;
  const char* productName;
  const char* vendorName;
  // Packed: major << 16 | minor << 8 | patch.
  int32_t vendorVersion;
  int32_t uniqueId;
  int32_t manufacturerId;
  // "in-out" pairs separated by single spaces ("1-1 2-2"); null for none.
  const char* channelIO;
  int paramCount;
  int presetCount;
  int latencySamples;
  bool doesMidi;
  bool doesChunks;
  bool isInstrument;
  // The editor's size in pixels; 0 for a plug-in without one.
  int editorWidth;
  int editorHeight;
};
