/*
 * Maps a parameter between normalised and real values through pow with shape_, snapping
 * integer-valued kinds to the step, and formats values for display. Display texts are fixed-size
 * records appended to a growable byte buffer and searched linearly. FormatDisplay prefers one of
 * these texts before printing a number at the step's precision.
 */
#include "framework/core/IParameter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

constexpr int kMaxDisplayPrecision = 6;

struct DisplayTextRecord {
  int32_t value;
  char text[IParameter::kTextSize];
};
// Records are read back by indexing the buffer as an array, so the size must be the int32 plus the
// text with no padding.
static_assert(sizeof(DisplayTextRecord) == 36, "packed 36-byte records");

void CopyText(char (&dest)[IParameter::kTextSize], const char* source) {
  std::snprintf(dest, sizeof dest, "%s", source ? source : "");
}

// floor() through a 64-bit truncation; magnitudes beyond 2^63 (and NaN) are
// their own floor.
double Floor(double x) {
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(x > -kLimit && x < kLimit)) return x;
  // Truncation goes toward zero, so a negative non-integer comes out one too high: -2.5 truncates
  // to -2 and becomes -3.
  const int64_t truncated = static_cast<int64_t>(x);
  double result = static_cast<double>(truncated);
  if (result != x && x < 0.0) result -= 1.0;
  return result;
}

// Truncation toward zero into an int; false when v is not a number or out of
// the int range.
bool TruncateToInt(double v, int* out) {
  // The bounds are one past each int limit, so -2147483648.9 still truncates to the minimum; the
  // negated form also rejects NaN.
  if (!(v > static_cast<double>(std::numeric_limits<int>::min()) - 1.0 &&
        v < static_cast<double>(std::numeric_limits<int>::max()) + 1.0)) {
    return false;
  }
  *out = static_cast<int>(v);
  return true;
}

// Counts decimal places until the step becomes whole: 0.5 gives 1, 0.25 gives 2 and 1 gives 0. A
// step that never becomes whole stops at kMaxDisplayPrecision.
int PrecisionForStep(double step) {
  int precision = 0;
  double x = step;
  while (x != Floor(x)) {
    ++precision;
    x = x * 10.0;
    if (precision >= kMaxDisplayPrecision) break;
  }
  return precision;
}

}  // namespace

void IParameter::InitContinuous(const char* name, double defaultValue, double minimum,
                                double maximum, double step, const char* label) {
  // Only an uninitialised kind becomes continuous, so the kind InitEnumerated sets survives its
  // call back into here.
  if (kind_ == kParamUninitialised) kind_ = kParamContinuous;
  CopyText(name_, name);
  CopyText(label_, label);
  minimum_ = minimum;
  SetValue(defaultValue);
  defaultValue_ = defaultValue;
  // A NaN maximum fails the comparison and takes minimum + step, which keeps maximum_ above
  // minimum_ for a positive step.
  maximum_ = maximum >= minimum + step ? maximum : minimum + step;
  step_ = step;
  displayPrecision_ = PrecisionForStep(step);
}

void IParameter::InitEnumerated(const char* name, int defaultValue, int count) {
  if (kind_ == kParamUninitialised) kind_ = kParamEnumerated;
  InitContinuous(name, defaultValue, 0.0, static_cast<double>(count) - 1.0, 1.0, "");
}

void IParameter::SetDisplayText(int value, const char* text) {
  DisplayTextRecord record{};
  record.value = value;
  CopyText(record.text, text);
  const int32_t oldSize = displayTexts_.Size();
  displayTexts_.Resize(oldSize + static_cast<int32_t>(sizeof record), false);
  // If the buffer could not grow, the record is dropped.
  if (displayTexts_.Size() == oldSize) return;
  std::memcpy(static_cast<char*>(displayTexts_.Data()) + oldSize, &record, sizeof record);
}

int IParameter::DisplayTextCount() const {
  return displayTexts_.Size() / static_cast<int32_t>(sizeof(DisplayTextRecord));
}

const char* IParameter::DisplayTextFor(int value) const {
  const auto* records = static_cast<const DisplayTextRecord*>(displayTexts_.Data());
  for (int i = 0; i < DisplayTextCount(); ++i) {
    if (records[i].value == value) return records[i].text;
  }
  return "";
}

bool IParameter::ValueForDisplayText(const char* text, int* value) const {
  if (!text || !value) return false;
  const auto* records = static_cast<const DisplayTextRecord*>(displayTexts_.Data());
  for (int i = 0; i < DisplayTextCount(); ++i) {
    if (std::strcmp(records[i].text, text) == 0) {
      *value = records[i].value;
      return true;
    }
  }
  return false;
}

void IParameter::SetStretchNames(int count, StretchNamer nameOf) {
  const bool named = count >= 2 && nameOf != nullptr;
  stretchCount_ = named ? count : 0;
  stretchName_ = named ? nameOf : nullptr;
}

const char* IParameter::StretchName(int stretch) const {
  if (stretch < 0 || stretch >= stretchCount_) return "";
  const char* name = stretchName_(stretch);
  return name != nullptr ? name : "";
}

int IParameter::StretchOf(double normalized) const {
  if (stretchCount_ == 0) return 0;
  // NaN fails both comparisons and lands on 0. With 4 stretches, 0.5 gives int(1.5) = 1, and only
  // 1.0 reaches stretch 3.
  const double v = normalized > 1.0 ? 1.0 : (normalized >= 0.0 ? normalized : 0.0);
  return static_cast<int>(v * (stretchCount_ - 1));
}

double IParameter::NormalizedOfStretch(int stretch) const {
  if (stretchCount_ == 0) return 0.0;
  if (stretch >= stretchCount_ - 1) return 1.0;
  // With 4 stretches, stretch 1 gives 1.5 / 3 = 0.5, which StretchOf maps back to 1; stretch 0
  // gives 0.5 / 3.
  return ((stretch > 0 ? stretch : 0) + 0.5) / (stretchCount_ - 1);
}

void IParameter::SetNormalized(double normalized) {
  if (!std::isfinite(normalized)) return;
  double value = minimum_ + (maximum_ - minimum_) * std::pow(normalized, shape_);
  // Enumerated range 0..3, shape 1: normalised 0.6 gives 1.8, rounded as Floor(2.3) = 2.
  // Continuous values keep every fraction.
  if (kind_ != kParamContinuous) value = Floor(value / step_ + 0.5) * step_;
  if (value >= maximum_) value = maximum_;
  SetValue(value);
}

double IParameter::GetNormalized() const {
  return ToNormalized(Value());
}

double IParameter::ToNormalized(double value) const {
  double clamped = value;
  if (value < minimum_) {
    clamped = minimum_;
  } else if (value > maximum_) {
    clamped = maximum_;
  }
  return std::pow((clamped - minimum_) / (maximum_ - minimum_), 1.0 / shape_);
}

double IParameter::ClampToRange(double value) const {
  if (!(value >= minimum_)) return minimum_;
  if (value > maximum_) return maximum_;
  return value;
}

void IParameter::FormatDisplay(double value, bool valueIsNormalized, char* out) const {
  if (!out) return;
  double v = value;
  if (valueIsNormalized) v = minimum_ + (maximum_ - minimum_) * std::pow(v, shape_);

  int asInt = 0;
  // A display text is used only when the value truncates to an int that has a non-empty record;
  // otherwise the number is printed.
  if (DisplayTextCount() > 0 && TruncateToInt(v, &asInt)) {
    const char* text = DisplayTextFor(asInt);
    if (text[0] != '\0') {
      std::snprintf(out, kTextSize, "%s", text);
      return;
    }
  }

  if (negatedDisplay_) v = -0.0 - v;
  if (v == 0.0 || std::isnan(v)) {
    std::snprintf(out, kTextSize, "0");
  } else if (displayPrecision_ == 0) {
    // With precision 0 the value is truncated, so 2.7 shows 2 and -2.7 shows -2; values beyond the
    // int range print as its limit.
    if (!TruncateToInt(v, &asInt)) {
      asInt = v > 0.0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    }
    std::snprintf(out, kTextSize, "%d", asInt);
  } else {
    std::snprintf(out, kTextSize, "%.*f", displayPrecision_, v);
  }
}
