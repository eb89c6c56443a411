#pragma once
// What the pedal's editor window must show: the headless editor after the
// same steps, as corvalent-snapshot draws it.

#include <cstdint>
#include <string>
#include <vector>

namespace x11test {

// The picture (0x00RRGGBB words, row by row) after a snapshot script and a
// few ticks; with parameters, also every parameter's normalised value.
std::vector<uint32_t> HeadlessPicture(const std::string& script,
                                      std::vector<float>* parameters = nullptr);

}  // namespace x11test
