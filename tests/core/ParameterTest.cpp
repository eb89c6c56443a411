/*
 * Checks IParameter through its public calls: continuous and enumerated initialisation, conversion
 * to and from the normalized range, display formatting and its table of display texts, cutting of
 * long strings, clamping to the range and named stretches. Most tests run a table of cases and tag
 * each failure with its input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "framework/core/IParameter.h"

namespace {

std::string Display(const IParameter& p, double value, bool normalized = false) {
  // FormatDisplay writes into a buffer of kTextSize characters, and the returned string takes the
  // text up to its terminator.
  char out[IParameter::kTextSize];
  p.FormatDisplay(value, normalized, out);
  return out;
}

TEST(Parameter, DisplayPrecisionFollowsStep) {
  const struct {
    double step;
    int precision;
  } cases[] = {{1.0, 0},   {0.5, 1},    {0.1, 1},  {0.25, 2}, {0.01, 2}, {0.001, 3},
               {0.125, 3}, {0.0001, 4}, {1e-7, 6}, {0.3, 1},  {1e-9, 6}, {1e30, 0}};
  for (const auto& c : cases) {
    IParameter p;
    // A maximum of 1e31 keeps even the step of 1e30 inside the range.
    p.InitContinuous("x", 0.0, 0.0, 1e31, c.step, "");
    EXPECT_EQ(p.DisplayPrecision(), c.precision) << "step " << c.step;
  }
}

TEST(Parameter, InitContinuousRaisesMaximumToOneStep) {
  IParameter p;
  // A maximum not above the minimum becomes minimum plus one step: 0 + 0.5 gives 0.5, and a NaN
  // maximum with minimum 2 and step 1 gives 3.
  p.InitContinuous("x", 0.0, 0.0, 0.0, 0.5, "");
  EXPECT_EQ(p.Maximum(), 0.5);
  IParameter q;
  q.InitContinuous("x", 0.0, 2.0, std::nan(""), 1.0, "");
  EXPECT_EQ(q.Maximum(), 3.0);
  EXPECT_EQ(q.Kind(), kParamContinuous);
}

TEST(Parameter, EnumeratedRoundsHalvesUp) {
  IParameter p;
  // Two entries starting at 0 give a maximum of 1, one less than the count.
  p.InitEnumerated("Switch", 0, 2);
  EXPECT_EQ(p.Kind(), kParamEnumerated);
  EXPECT_EQ(p.Maximum(), 1.0);
  EXPECT_STREQ(p.Label(), "");
  const struct {
    double normalized;
    double value;
  } cases[] = {{0.7, 1.0}, {0.49, 0.0}, {0.5, 1.0}, {1.0, 1.0}, {0.0, 0.0}};
  for (const auto& c : cases) {
    p.SetNormalized(c.normalized);
    EXPECT_EQ(p.Value(), c.value) << c.normalized;
  }
}

TEST(Parameter, ContinuousClampsAtTopOnly) {
  IParameter p;
  p.InitContinuous("Level", 0.5, 0.0, 1.0, 0.001, "dB");
  // Over a range of 0 to 1 normalized and plain values coincide, so 1.2 is cut to 1.0 while -0.2
  // passes through; ToNormalized, by contrast, clamps at both ends.
  p.SetNormalized(1.2);
  EXPECT_EQ(p.Value(), 1.0);
  p.SetNormalized(-0.2);
  EXPECT_EQ(p.Value(), -0.2);
  EXPECT_EQ(p.ToNormalized(5.0), 1.0);
  EXPECT_EQ(p.ToNormalized(-3.0), 0.0);
  p.SetNormalized(0.25);
  EXPECT_EQ(p.GetNormalized(), 0.25);
}

TEST(Parameter, NonFiniteNormalisedValueIsRefused) {
  IParameter p;
  p.InitContinuous("Level", 0.5, 0.0, 1.0, 0.001, "");
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    // Each refused value leaves the default of 0.5 in place.
    p.SetNormalized(bad);
    EXPECT_EQ(p.Value(), 0.5);
  }
}

TEST(Parameter, FormatDisplayTexts) {
  IParameter level;
  level.InitContinuous("Level", 0.0, 0.0, 1.0, 0.001, "");
  IParameter wide;
  wide.InitContinuous("Wide", 0.0, -10.0, 10.0, 1.0, "");
  IParameter fine;
  fine.InitContinuous("Fine", 0.0, -1e300, 1e300, 1e-9, "");
  IParameter negated;
  negated.InitContinuous("Neg", 0.0, -10.0, 10.0, 0.5, "");
  negated.SetNegatedDisplay(true);
  IParameter onOff;
  onOff.InitEnumerated("Switch", 0, 2);
  onOff.SetDisplayText(0, "Off");
  onOff.SetDisplayText(1, "On");
  IParameter blankText;
  blankText.InitEnumerated("Blank", 0, 3);
  blankText.SetDisplayText(2, "");

  // Worked values: wide spans -10 to 10, so normalized 0.75 shows -10 + 0.75 × 20 = 5; a
  // whole-number step truncates toward zero and saturates at the largest 32-bit int; display texts
  // take precedence over the zero rule and are looked up by the truncated value.
  const struct {
    const char* name;
    const IParameter& p;
    double value;
    bool normalized;
    const char* text;
  } cases[] = {
      {"three decimals", level, 0.5, false, "0.500"},
      {"zero is bare", level, 0.0, false, "0"},
      {"negative zero is bare", level, -0.0, false, "0"},
      {"not a number is zero", level, std::nan(""), false, "0"},
      {"one", level, 1.0, false, "1.000"},
      {"normalised maps to range", wide, 0.75, true, "5"},
      {"integer truncates up", wide, 2.7, false, "2"},
      {"integer truncates down", wide, -2.7, false, "-2"},
      {"integer saturates", wide, 1e12, false, "2147483647"},
      {"negated display", negated, 2.5, false, "-2.5"},
      {"text for one", onOff, 1.0, false, "On"},
      {"text before zero rule", onOff, 0.0, false, "Off"},
      {"text lookup truncates", onOff, 0.9999, false, "Off"},
      {"normalised text", onOff, 1.0, true, "On"},
      {"empty text falls through", blankText, 2.0, false, "2"},
      {"no text record falls through", blankText, 1.0, false, "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(Display(c.p, c.value, c.normalized), c.text) << c.name;
  // 1e200 at the fine step's precision runs far past the buffer, so the text is cut to 31
  // characters.
  EXPECT_EQ(Display(fine, 1e200).size(), 31u) << "wide numbers are cut to the buffer";
}

TEST(Parameter, DisplayTextLookup) {
  IParameter p;
  p.InitEnumerated("Switch", 0, 2);
  p.SetDisplayText(0, "Off");
  p.SetDisplayText(1, "On");
  // A second text for the same value adds a record instead of replacing the first, so the count is
  // 3 and lookup still returns the first.
  p.SetDisplayText(1, "Duplicate");
  EXPECT_EQ(p.DisplayTextCount(), 3);
  EXPECT_STREQ(p.DisplayTextFor(1), "On");
  EXPECT_STREQ(p.DisplayTextFor(5), "");
  int value = -7;
  // Matching is case-sensitive, and a failed lookup leaves the output untouched.
  EXPECT_FALSE(p.ValueForDisplayText("on", &value));
  EXPECT_EQ(value, -7);
  EXPECT_TRUE(p.ValueForDisplayText("On", &value));
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(p.ValueForDisplayText(nullptr, &value));
}

TEST(Parameter, LongStringsAreCut) {
  const std::string longText(100, 'n');
  IParameter p;
  p.InitContinuous(longText.c_str(), 0.0, 0.0, 1.0, 1.0, longText.c_str());
  p.SetDisplayText(0, longText.c_str());
  // The name, the label and the display texts are each cut to 31 characters.
  EXPECT_EQ(std::string(p.Name()), longText.substr(0, 31));
  EXPECT_EQ(std::string(p.Label()), longText.substr(0, 31));
  EXPECT_EQ(std::string(p.DisplayTextFor(0)), longText.substr(0, 31));
  EXPECT_EQ(Display(p, 0.0), longText.substr(0, 31));
  // Null strings give empty ones.
  p.InitContinuous(nullptr, 0.0, 0.0, 1.0, 1.0, nullptr);
  EXPECT_STREQ(p.Name(), "");
}

TEST(Parameter, ClampToRangeSendsNotANumberToMinimum) {
  IParameter p;
  p.InitContinuous("x", 0.0, -1.0, 1.0, 0.1, "");
  EXPECT_EQ(p.ClampToRange(7.5), 1.0);
  EXPECT_EQ(p.ClampToRange(-7.5), -1.0);
  // NaN goes to the minimum, here -1.
  EXPECT_EQ(p.ClampToRange(std::nan("")), -1.0);
  EXPECT_EQ(p.ClampToRange(0.3), 0.3);
}

const char* ColourName(int stretch) {
  static constexpr const char* kNames[] = {"red", "green", "blue",
                                           "a name longer than thirty-one characters"};
  return kNames[stretch];
}

TEST(Parameter, NamedStretchesDivideTheRangeEvenly) {
  IParameter p;
  p.InitContinuous("Colour", 0.0, 0.0, 1.0, 0.001, "");
  EXPECT_EQ(p.StretchCount(), 0);
  p.SetStretchNames(4, &ColourName);
  ASSERT_EQ(p.StretchCount(), 4);
  // Stretch names come back whole, unlike the other strings, which are cut to 31 characters.
  EXPECT_STREQ(p.StretchName(3), "a name longer than thirty-one characters");
  EXPECT_STREQ(p.StretchName(4), "");
  EXPECT_STREQ(p.StretchName(-1), "");
  // Each stretch is a third of the range; the last is the top value alone.
  struct Case {
    double normalized;
    int stretch;
  };
  // 1/3 opens stretch 1 while 0.333 is still in stretch 0; out-of-range and infinite inputs clamp
  // to the end stretches, and NaN goes to stretch 0.
  const Case cases[] = {{0.0, 0},          {0.333, 0},
                        {1.0 / 3.0, 1},    {0.5, 1},
                        {0.999, 2},        {1.0, 3},
                        {-5.0, 0},         {7.0, 3},
                        {std::nan(""), 0}, {std::numeric_limits<double>::infinity(), 3}};
  for (const Case& c : cases) EXPECT_EQ(p.StretchOf(c.normalized), c.stretch) << c.normalized;
  // A stretch's own value falls in it however the value is rounded on its way.
  for (int s = 0; s < p.StretchCount(); ++s) {
    const double v = p.NormalizedOfStretch(s);
    EXPECT_EQ(p.StretchOf(v), s);
    // The float cast checks a value that has passed through single precision.
    EXPECT_EQ(p.StretchOf(static_cast<float>(v)), s);
  }
  EXPECT_EQ(p.NormalizedOfStretch(3), 1.0);
  // A negative stretch index gives the value of stretch 0.
  EXPECT_EQ(p.NormalizedOfStretch(-2), p.NormalizedOfStretch(0));
  // Without a namer, or fewer than two, there are none.
  p.SetStretchNames(1, &ColourName);
  EXPECT_EQ(p.StretchCount(), 0);
  p.SetStretchNames(4, nullptr);
  EXPECT_EQ(p.StretchCount(), 0);
}

}  // namespace
