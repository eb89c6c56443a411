#pragma once
// The value a parameter entry box commits, shared by every window system's box.

#include "framework/core/IParameter.h"

// The longest entry text read back from a box; longer texts are cut.
constexpr int kEntryTextChars = 31;

// The normalised value for an entered text. A parameter with display texts
// takes the value of the text that matches (0 when none does); any other takes
// the text's leading decimal number (0 when there is none), negated when the
// parameter shows its values negated. Only a finite plain decimal counts as a
// number: "nan", "inf", hexadecimal and out-of-range exponents commit 0, and
// the decimal point is '.' whatever the host's locale.
double EntryValueNormalized(const IParameter& parameter, const char* text);
