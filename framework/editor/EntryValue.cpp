/*
 * Converts between a parameter's value and an entry box's text. EntryDisplayText gives what the
 * box shows, and EntryValueNormalized turns a committed text back into a normalised value.
 * Parameters with named stretches are matched by name both ways, and others go through their
 * display texts or a strict decimal parse.
 */
#include "framework/editor/EntryValue.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The whole text as one finite decimal number, blanks around it allowed.
bool PlainDecimal(const char* first, const char* last, double* value) {
  while (first < last && IsBlank(*first)) ++first;
  while (last > first && IsBlank(last[-1])) --last;
  const char* start = first;
  // A '+' is stepped past because from_chars rejects it. A '-' stays in the parsed range, which
  // from_chars accepts, and only the digit check skips over it.
  if (first < last && *first == '+') {
    start = ++first;
  } else if (first < last && *first == '-') {
    ++start;
  }
  // from_chars takes "inf" and "nan" as numbers; a plain number goes on with
  // a digit or a point.
  if (start == last || !(std::isdigit(static_cast<unsigned char>(*start)) || *start == '.')) {
    return false;
  }
  double parsed = 0.0;
  const std::from_chars_result result =
      std::from_chars(first, last, parsed, std::chars_format::general);
  // The whole trimmed range must be consumed, so "1.5x" fails, and an exponent such as 1e999 fails
  // through its range error or as infinity.
  if (result.ec != std::errc() || result.ptr != last || !std::isfinite(parsed)) return false;
  *value = parsed;
  return true;
}

bool StretchNamed(const IParameter& parameter, const char* name, int* stretch) {
  for (int i = 0; i < parameter.StretchCount(); ++i) {
    if (std::strcmp(parameter.StretchName(i), name) == 0) {
      *stretch = i;
      return true;
    }
  }
  return false;
}

}  // namespace

std::string EntryDisplayText(const IParameter& parameter) {
  if (parameter.StretchCount() > 0) {
    return parameter.StretchName(parameter.StretchOf(parameter.GetNormalized()));
  }
  char text[IParameter::kTextSize] = {};
  parameter.FormatDisplay(parameter.Value(), false, text);
  return text;
}

bool EntryValueNormalized(const IParameter& parameter, const char* text, double* normalized) {
  if (parameter.StretchCount() > 0) {
    int stretch = 0;
    // A stretch name must equal the whole text, with no trimming, and a null text enters nothing.
    if (text == nullptr || !StretchNamed(parameter, text, &stretch)) return false;
    *normalized = parameter.NormalizedOfStretch(stretch);
    return true;
  }
  char entered[kEntryTextChars + 1] = {};
  // Copied into a zero-filled buffer one longer than the limit, so longer texts are cut yet stay
  // terminated; a null text is parsed as an empty one.
  if (text != nullptr) std::strncpy(entered, text, kEntryTextChars);
  double value = 0.0;
  if (parameter.DisplayTextCount() > 0) {
    int matched = 0;
    if (!parameter.ValueForDisplayText(entered, &matched)) return false;
    // The number ValueForDisplayText reports becomes the plain value and is normalised below like
    // a typed one.
    value = matched;
  } else {
    if (!PlainDecimal(entered, entered + std::strlen(entered), &value)) return false;
    // Negated before normalising: with a negated display, typing 3 stores the plain value -3.
    if (parameter.NegatedDisplay()) value = -value;
  }
  *normalized = parameter.ToNormalized(value);
  return true;
}
