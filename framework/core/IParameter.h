#pragma once

#include <atomic>
#include <cstdint>

#include "framework/core/GrowBuf.h"

// The audio thread reads values that other threads write.
static_assert(std::atomic<double>::is_always_lock_free, "parameter values without a lock");

// Kinds 1 and 2 are integer-valued kinds that no initialiser sets; everything
// that distinguishes kinds treats 1, 2 and 3 alike.
enum ParamKind : int32_t {
  kParamUninitialised = 0,
  kParamIntegerA = 1,
  kParamIntegerB = 2,
  kParamEnumerated = 3,
  kParamContinuous = 4,
};

// One automatable parameter: real value, range, step and curve, name and unit
// label, and optional texts shown for integer values. The host and the editor
// see normalised values (0..1); processing and the state block use real ones.
// The value may be read and written from any thread; everything else is set
// up during construction. Allocation-free except SetDisplayText.
class IParameter {
 public:
  static constexpr int kTextSize = 32;  // name, label, display texts, FormatDisplay output

  IParameter() = default;
  IParameter(const IParameter&) = delete;
  IParameter& operator=(const IParameter&) = delete;

  // Strings are copied; longer than 31 characters they are cut. The default is
  // stored as given (not clamped); a maximum below minimum + step, or not a
  // number, becomes minimum + step. The step sets the display precision.
  void InitContinuous(const char* name, double defaultValue, double minimum, double maximum,
                      double step, const char* label);
  // Range 0..count-1, step 1, empty label.
  void InitEnumerated(const char* name, int defaultValue, int count);

  // Appends a text for an integer value (cut to 31 characters). Duplicates are
  // kept; the first one wins on lookup.
  void SetDisplayText(int value, const char* text);
  int DisplayTextCount() const;
  // "" when no record has that value.
  const char* DisplayTextFor(int value) const;
  // Exact, case-sensitive match; out is untouched when none matches.
  bool ValueForDisplayText(const char* text, int* value) const;

  // A continuous parameter whose range a user sees as `count` named stretches
  // of equal width (the last one the top value alone), as a selector knob
  // shows them; nameOf(0..count-1) gives their names, which are not copied.
  // The values and their display stay those of a continuous parameter.
  using StretchNamer = const char* (*)(int stretch);
  void SetStretchNames(int count, StretchNamer nameOf);
  // 0 when the parameter has no named stretches.
  int StretchCount() const { return stretchCount_; }
  // "" outside 0..count-1.
  const char* StretchName(int stretch) const;
  // The stretch a normalised value falls in; values outside 0..1 and NaN
  // fall in the nearest end stretch.
  int StretchOf(double normalized) const;
  // The middle of a stretch's values (the top value for the last), so that
  // no rounding on the way to the effect moves it into a neighbour.
  double NormalizedOfStretch(int stretch) const;

  // Rounded to the step (except continuous), clamped at the top only. A value
  // that is not a finite number is refused: the parameter keeps its value.
  void SetNormalized(double normalized);
  double GetNormalized() const;
  double ToNormalized(double value) const;
  // Writes the text for a value into out, which holds at least kTextSize bytes.
  void FormatDisplay(double value, bool valueIsNormalized, char* out) const;

  // Real value clamped to the range; below the minimum or not a number gives
  // the minimum. Used when values come from outside (state blocks).
  double ClampToRange(double value) const;

  const char* Name() const { return name_; }
  const char* Label() const { return label_; }
  ParamKind Kind() const { return kind_; }
  // Kinds 1, 2 and 3; uninitialised and continuous parameters are not.
  bool IsIntegerKind() const { return kind_ >= kParamIntegerA && kind_ <= kParamEnumerated; }
  double Value() const { return value_.load(std::memory_order_relaxed); }
  void SetValue(double value) {
    value_.store(value, std::memory_order_relaxed);
    changes_.fetch_add(1, std::memory_order_release);
  }
  // How many values were stored so far: a reader that saw a count can tell,
  // by the count alone, whether anything was stored since.
  uint32_t Changes() const { return changes_.load(std::memory_order_acquire); }
  // The value the initialiser gave.
  double DefaultValue() const { return defaultValue_; }
  double Minimum() const { return minimum_; }
  double Maximum() const { return maximum_; }
  double Step() const { return step_; }
  double Shape() const { return shape_; }
  int DisplayPrecision() const { return displayPrecision_; }
  bool NegatedDisplay() const { return negatedDisplay_; }
  void SetNegatedDisplay(bool negated) { negatedDisplay_ = negated; }

 private:
  ParamKind kind_ = kParamUninitialised;
  std::atomic<double> value_{0.0};
  std::atomic<uint32_t> changes_{0};
  double defaultValue_ = 0.0;
  double minimum_ = 0.0;
  double maximum_ = 1.0;
  double step_ = 1.0;
  double shape_ = 1.0;
  int32_t displayPrecision_ = 0;
  char name_[kTextSize] = {};
  char label_[kTextSize] = {};
  bool negatedDisplay_ = false;
  int stretchCount_ = 0;
  StretchNamer stretchName_ = nullptr;
  GrowBuf displayTexts_{GrowBuf::kCoreGranularity};
};
