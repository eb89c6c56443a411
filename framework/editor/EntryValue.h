#pragma once
// The value a parameter entry box commits, shared by every window system's box.

#include "framework/core/IParameter.h"

// The longest entry text read back from a box; longer texts are cut.
constexpr int kEntryTextChars = 31;

// The normalised value for an entered text into *normalized; false (and
// *normalized untouched) when the text enters nothing, so that the parameter
// keeps its value. A parameter with display texts takes the value of the text
// that matches exactly. Any other takes a finite plain decimal number,
// negated when the parameter shows its values negated: an optional sign,
// digits with an optional '.' fraction and exponent, blanks around it and
// nothing else. Words, "nan", "inf", hexadecimal, a number followed by other
// text and out-of-range exponents enter nothing; the decimal point is '.'
// whatever the host's locale.
bool EntryValueNormalized(const IParameter& parameter, const char* text, double* normalized);
