#pragma once

#include "effect/dsp/BiquadBank.h"

// Biquad designs with a0 normalised to 1. Frequencies in Hz, bandwidths in
// octaves, gains in dB. The forms apply whatever the frequency: at or above
// half the sample rate they are not the filters they name, and the shelves
// turn unstable there; callers choose the frequency (FilterTable.h).
BiquadCoefficients DesignLowPass(double cutoffHz, double bandwidthOct, double sampleRate);
BiquadCoefficients DesignHighPass(double cutoffHz, double bandwidthOct, double sampleRate);
BiquadCoefficients DesignPeaking(double centreHz, double bandwidthOct, double gainDb,
                                 double sampleRate);
// Shelves of slope 1.
BiquadCoefficients DesignHighShelf(double cornerHz, double gainDb, double sampleRate);
// The voicing's low shelf: its cosine term is taken at 0.41 w and its square
// root term divided by 1.41 (both single-precision constants widened).
BiquadCoefficients DesignLowShelfModified(double cornerHz, double gainDb, double sampleRate);

// True when every coefficient is finite and both poles lie strictly inside
// the unit circle (|a2| < 1 and |a1| < 1 + a2).
bool IsStable(const BiquadCoefficients& c);
