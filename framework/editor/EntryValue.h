#pragma once
// The value a parameter entry box commits, shared by every window system's box.

#include "framework/core/IParameter.h"

#include <string>

// The longest typed entry text taken; longer texts are cut.
constexpr int kEntryTextChars = 31;
// The longest text read back from a box: a list's names may be longer than
// anything typed.
constexpr int kEntryBoxTextChars = 63;

// What the box shows of the parameter's current value: the name of the
// stretch it is in for a parameter with named stretches, otherwise the
// parameter's own display text.
std::string EntryDisplayText(const IParameter& parameter);

// The normalised value for an entered text into *normalized; false (and
// *normalized untouched) when the text enters nothing, so that the parameter
// keeps its value. A parameter with display texts takes the value of the text
// that matches exactly, and one with named stretches the middle of the
// stretch whose name matches exactly. Any other takes a finite plain decimal number,
// negated when the parameter shows its values negated: an optional sign,
// digits with an optional '.' fraction and exponent, blanks around it and
// nothing else. Words, "nan", "inf", hexadecimal, a number followed by other
// text and out-of-range exponents enter nothing; the decimal point is '.'
// whatever the host's locale.
bool EntryValueNormalized(const IParameter& parameter, const char* text, double* normalized);
