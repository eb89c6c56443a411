#pragma once
// What every validator test shares: the module file loaded once through its
// exported entry point, and hosts that drive its instances as strict hosts do.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tests/support/FakeHost.h"

// The module's VSTPluginMain; the module stays loaded for the whole run.
vst::VstPluginMainProc ModuleEntry();

// A fresh instance from the module, opened, set to the rate and block size and
// switched on.
std::unique_ptr<FakeHost> StartedInstance(double sampleRate = 48000.0, int blockSize = 1024);

// A deterministic guitar-like tone: decaying partials of a 110 Hz note,
// restruck every half second.
std::vector<float> GuitarTone(size_t frames, double sampleRate);

// Renders a mono input (sent to both inputs) through processReplacing in
// blocks whose sizes come from nextBlock (called until the input is used up)
// and returns the left output. process may be replaced to interleave requests.
std::vector<float> RenderReplacing(FakeHost& host, const std::vector<float>& input,
                                   const std::function<int()>& nextBlock);
std::vector<float> RenderReplacing(FakeHost& host, const std::vector<float>& input, int block);

// The same through processDoubleReplacing.
std::vector<double> RenderDouble(FakeHost& host, const std::vector<double>& input, int block);

// Sets every parameter to a value drawn from the seed, through setParameter.
void SetRandomParameters(FakeHost& host, uint32_t seed);

// Sets the parameters that switch on both sections with a moving pitch.
void SetBothSectionsOn(FakeHost& host);

// True when every sample is finite and within +-limit.
bool AllFiniteWithin(const std::vector<float>& samples, float limit);
