#pragma once

#include <cstring>
#include <vector>

// A state block as the plug-in hands it out: the "tffp" header with format
// version 0x10000 (when asked for), then one native double per value.
inline std::vector<unsigned char> StateBlock(bool header, const std::vector<double>& values) {
  std::vector<unsigned char> bytes;
  if (header) bytes = {'t', 'f', 'f', 'p', 0x00, 0x00, 0x01, 0x00};
  for (double v : values) {
    unsigned char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    bytes.insert(bytes.end(), raw, raw + sizeof v);
  }
  return bytes;
}
