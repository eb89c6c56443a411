#pragma once
// What a host without an editor does while the audio thread runs, the same
// for every format's real-time host: the scenarios, the MIDI controllers the
// pedal follows, the looping test signal and the program's arguments.

#include <functional>
#include <vector>

namespace rt {

enum class HostDoes { Nothing, Midi, Automation, SaveAndRestore };

struct Scenario {
  const char* name;
  HostDoes does;
};

inline constexpr Scenario kHostScenarios[] = {
    {"audio alone", HostDoes::Nothing},
    {"MIDI controllers", HostDoes::Midi},
    {"automation", HostDoes::Automation},
    {"state saves/restores", HostDoes::SaveAndRestore},
};

// The MIDI controllers the pedal follows; the MIDI scenario moves one a
// block, in turn.
inline constexpr int kPedalControllers[] = {4, 6, 7, 8, 9, 12, 13};

// Copies block number `block` of a looping two-channel signal into left and
// right, a block's frames each.
void CopySignalBlock(const std::vector<float>& signalLeft, const std::vector<float>& signalRight,
                     long block, float* left, float* right);

// "[--seconds S] [MODULE]": the seconds per scenario (3 when not given) and
// the module to load, or null for the built one.
struct HostArguments {
  double seconds = 3.0;
  const char* module = nullptr;
};
HostArguments ParseHostArguments(int argc, char** argv);

// Prints what runs, runs every scenario (each prints its line) and answers
// the exit status.
int RunHostScenarios(const char* module, double sampleRate, double seconds,
                     const std::function<bool(const Scenario&)>& runScenario);

}  // namespace rt
