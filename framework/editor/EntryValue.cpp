#include "framework/editor/EntryValue.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

double LeadingDecimal(const char* text, size_t length) {
  const char* first = text;
  const char* last = text + length;
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  if (first < last && *first == '+') ++first;
  double value = 0.0;
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

}  // namespace

double EntryValueNormalized(const IParameter& parameter, const char* text) {
  char entered[kEntryTextChars + 1] = {};
  if (text != nullptr) std::strncpy(entered, text, kEntryTextChars);
  double value = 0.0;
  if (parameter.DisplayTextCount() > 0) {
    int matched = 0;
    if (parameter.ValueForDisplayText(entered, &matched)) value = matched;
  } else {
    value = LeadingDecimal(entered, std::strlen(entered));
    if (parameter.NegatedDisplay()) value = -value;
  }
  return parameter.ToNormalized(value);
}
