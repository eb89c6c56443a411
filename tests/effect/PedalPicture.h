#pragma once

#include <cstdint>
#include <vector>

// The pedal editor's picture composed from the artwork's frames with the
// raster library alone, without the editor: what the editor must draw.

constexpr int kPedalWidth = 363;
constexpr int kPedalHeight = 334;

// Where the background prints the mode lights' legends, by mode: the left
// column holds modes 0 to 6, the right one 7 to 13.
constexpr int kModeLightLefts[2] = {189, 284};
constexpr int kModeLightTops[14] = {98, 110, 122, 134, 146, 158, 170,
                                    98, 110, 126, 137, 148, 159, 170};

// The frame (1-based) each picture shows, and which lights are lit.
struct PedalFrames {
  int driveSwitch;
  int pitchSwitch;
  int level;
  int drive;
  int tone;
  int mode;
  int pedal;
  bool driveOn;
  bool pitchOn;
  int litMode;
  bool credits;
};

// The frames pasted in drawing order: the background copied, everything else
// over it through its own alpha. Images the module does not have (or cannot
// decode) are left out, as the editor leaves them out.
std::vector<uint32_t> ComposePedal(const PedalFrames& frames);
