#pragma once
// How a plug-in's channels and parameters become LV2 ports. The bundle's data
// files and the binding both number ports from here, so they cannot disagree.

#include <cstdint>
#include <string>
#include <vector>

class IParameter;
class IProcessorBase;

// Audio inputs, audio outputs, one control input per parameter, then the MIDI
// input, in that order.
struct Lv2PortLayout {
  uint32_t nInputs = 0;
  uint32_t nOutputs = 0;
  uint32_t nParams = 0;

  static Lv2PortLayout Of(const IProcessorBase& plug);

  uint32_t AudioIn(uint32_t channel) const { return channel; }
  uint32_t AudioOut(uint32_t channel) const { return nInputs + channel; }
  uint32_t Control(uint32_t param) const { return nInputs + nOutputs + param; }
  uint32_t MidiIn() const { return nInputs + nOutputs + nParams; }
  uint32_t Count() const { return MidiIn() + 1; }
};

// A control port's value is the parameter's real value; it reaches the
// parameter as the host's normalised value would, rounded to the step for
// integer kinds, and the plug-in reacts. Values that are not finite are
// refused.
void ApplyControlValue(IProcessorBase& plug, int paramIndex, float value);

// An integer parameter with the two values 0 and 1: a toggle to hosts.
bool IsTwoStateSwitch(const IParameter& parameter);

// One symbol per parameter, from its name: lower case letters, digits and
// underscores. Two-state switches end in "_on"; a symbol already taken gets
// the parameter index appended.
std::vector<std::string> ControlSymbols(const IProcessorBase& plug);
