#pragma once

#include "framework/core/IParameter.h"

class IProcessorBase;

// The pedal's parameters, in index order.
enum CorvalentParam : int {
  kParamLevel = 0,
  kParamDrive = 1,
  kParamTone = 2,
  kParamMode = 3,
  kParamPedal = 4,
  kParamDistortion = 5,
  kParamPitchSwitch = 6,
  kParamCount = 7,
};

// Gives every parameter its name, range and default, and defines the
// presets (all "Init", holding the defaults). During construction only.
void DefineCorvalentParameters(IProcessorBase& plug);

// Where a MIDI controller moves a parameter to.
struct ControllerMove {
  int param = -1;
  // Normalised: what the parameter stores, the effect hears and hosts are told.
  double value = 0.0;
  // Told to the host as a whole gesture rather than a plain change.
  bool gesture = false;
};

// The move for a controller number and 7-bit value; param -1 for a
// controller that moves nothing.
ControllerMove MoveForController(int controller, int value);
