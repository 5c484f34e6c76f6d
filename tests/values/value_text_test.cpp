#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "kit/values/param_info.h"
#include "tests/values/display_tolerance.h"
#include "tests/values/sample_table.h"

namespace kit {
namespace {

using test::kSampleTable;
using test::sampleRowOf;
using test::SampleId;

struct FormatCase {
  SampleId row;
  double x;
  const char* text;
};

TEST(ValueFormat, ShowsEachUnitByItsRule) {
  const FormatCase cases[] = {
      {test::kGain, -60, "-inf dB"},
      {test::kGain, -75, "-inf dB"},
      {test::kGain, -0.04, "0.0 dB"},  // no sign on a value that shows as zero
      {test::kGain, 0.04, "0.0 dB"},
      {test::kGain, 0, "0.0 dB"},
      {test::kGain, -3, "-3.0 dB"},
      {test::kGain, 3, "+3.0 dB"},
      {test::kGain, 3.54, "+3.5 dB"},
      {test::kGain, -12, "-12.0 dB"},
      {test::kGain, 20, "+12.0 dB"},
      {test::kTrim, -24, "-24.0 dB"},  // no "-inf" without minusInfinity
      {test::kTrim, -30, "-24.0 dB"},
      {test::kAmount, 30, "30 %"},
      {test::kAmount, 30.6, "31 %"},
      {test::kAmount, 130, "100 %"},
      {test::kTone, -100, "-100 %"},
      {test::kFreq, 150, "150 Hz"},
      {test::kFreq, 999.4, "999 Hz"},
      {test::kFreq, 999.5, "1.00 kHz"},
      {test::kFreq, 999.6, "1.00 kHz"},
      {test::kFreq, 1000, "1.00 kHz"},
      {test::kFreq, 1234.5, "1.23 kHz"},
      {test::kFreq, 18000, "18.00 kHz"},
      {test::kFreq, 20000, "20.00 kHz"},
      {test::kFreq, 5, "20 Hz"},
      {test::kTime, 1, "1 ms"},
      {test::kTime, 250, "250 ms"},
      {test::kTime, 999.4, "999 ms"},
      {test::kTime, 999.6, "1.00 s"},
      {test::kTime, 1500, "1.50 s"},
      {test::kPan, 0, "C"},
      {test::kPan, 0.4, "C"},
      {test::kPan, -0.4, "C"},
      {test::kPan, -30, "L30"},
      {test::kPan, 30.2, "R30"},
      {test::kPan, 100, "R100"},
      {test::kPan, -150, "L100"},
      {test::kOn, 0, "Off"},
      {test::kOn, 1, "On"},
      {test::kOn, 0.5, "Off"},  // on only above one half
      {test::kOn, 0.51, "On"},
      {test::kOn, 3, "On"},
      {test::kMode, 0, "Soft"},
      {test::kMode, 1, "Hard Clip"},
      {test::kMode, 1.6, "Tube"},
      {test::kMode, 3, "3"},  // past the labels: the number
      {test::kMode, 9, "4"},
      {test::kRatio, 0.25, "0.25"},
      {test::kRatio, 1.0 / 3.0, "0.33"},
      {test::kRatio, 0.125, "0.12"},  // C rounding of the exact binary value
      {test::kRatio, 12, "10.00"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(sampleRowOf(c.row).format(c.x), c.text) << sampleRowOf(c.row).key << " " << c.x;
  }
}

TEST(ValueFormat, UnknownUnitsShowTwoDecimals) {
  ParamInfo row = sampleRowOf(test::kRatio);
  row.unit = static_cast<Unit>(99);
  EXPECT_EQ(row.format(2.5), "2.50");
}

TEST(ValueFormat, NeverLongerThanThirtyOneBytes) {
  ParamInfo huge = sampleRowOf(test::kRatio);
  huge.min = -1e300;
  huge.max = 1e300;
  for (Unit unit : {Unit::Plain, Unit::Decibel, Unit::Percent, Unit::Hertz, Unit::Milliseconds,
                    Unit::Pan, Unit::Choice}) {
    huge.unit = unit;
    for (double x : {1e300, -1e300, 1e20}) {
      const std::string text = huge.format(x);
      EXPECT_LE(text.size(), 31u) << text;
      EXPECT_FALSE(text.empty());
    }
  }
  huge.unit = Unit::Plain;
  EXPECT_EQ(huge.format(1e20), "100000000000000000000.00");
}

struct ParseCase {
  SampleId row;
  const char* text;
  std::optional<double> value;
};

constexpr std::optional<double> kNone = std::nullopt;

TEST(ValueParse, ReadsEachUnitByItsRule) {
  const ParseCase cases[] = {
      // Toggle: words and the digits 0 and 1 only.
      {test::kOn, "ON", 1},
      {test::kOn, " on ", 1},
      {test::kOn, "1", 1},
      {test::kOn, "Off", 0},
      {test::kOn, "0", 0},
      {test::kOn, "O f\tf", 0},  // white space goes wherever it stands
      {test::kOn, "yes", kNone},
      {test::kOn, "0.7", kNone},
      {test::kOn, "1.0", kNone},
      {test::kOn, "", kNone},
      {test::kOn, " \t ", kNone},
      // Hertz: a suffix starting with "k" means kilohertz.
      {test::kFreq, "2 kHz", 2000},
      {test::kFreq, "2k", 2000},
      {test::kFreq, "1.5K", 1500},
      {test::kFreq, ".5k", 500},
      {test::kFreq, "150hz", 150},
      {test::kFreq, "150 Hz", 150},
      {test::kFreq, "1e3", 1000},
      {test::kFreq, "+500", 500},
      {test::kFreq, "50000", 20000},
      {test::kFreq, "10", 20},
      {test::kFreq, "-5", 20},
      {test::kFreq, "abc", kNone},
      {test::kFreq, "k5", kNone},
      {test::kFreq, "1e308k", kNone},  // finite only until it is multiplied
      {test::kAmount, "1e308k", 100},
      // Milliseconds: a suffix starting with "s" means seconds.
      {test::kTime, "1.5 s", 1500},
      {test::kTime, "2S", 2000},
      {test::kTime, "20ms", 20},
      {test::kTime, "250", 250},
      {test::kTime, "2k", 2},  // "k" means nothing here
      {test::kTime, "1e308s", kNone},
      // Percent and Plain ignore what follows the number.
      {test::kAmount, "30%", 30},
      {test::kAmount, "30 %", 30},
      {test::kAmount, "150", 100},
      {test::kAmount, "-5", 0},
      {test::kAmount, "1,5", 1},  // a decimal comma ends the number
      {test::kTime, "2,5s", 2},
      {test::kRatio, "0.25", 0.25},
      {test::kRatio, ".5", 0.5},
      {test::kRatio, "5.", 5},
      {test::kRatio, "1e-2", 0.01},
      {test::kRatio, "2e", 2},
      {test::kRatio, "--1", kNone},
      {test::kRatio, "+-1", kNone},
      {test::kRatio, "-", kNone},
      {test::kRatio, ".", kNone},
      {test::kRatio, "e5", kNone},
      // Decibel: "-inf" gives the minimum, with or without minusInfinity.
      {test::kGain, "+3 dB", 3},
      {test::kGain, "-3", -3},
      {test::kGain, "100", 12},
      {test::kGain, "-inf", -60},
      {test::kGain, "-INF dB", -60},
      {test::kGain, "-infinity", -60},
      {test::kTrim, "-inf", -24},
      {test::kGain, "-in", kNone},
      // Pan: "C", or a side letter and a number.
      {test::kPan, "c", 0},
      {test::kPan, "C", 0},
      {test::kPan, "L 30", -30},
      {test::kPan, "l30", -30},
      {test::kPan, "R100", 100},
      {test::kPan, "r 150", 100},
      {test::kPan, "l-20", 20},
      {test::kPan, "r1k", 1},  // no suffixes after a side letter
      {test::kPan, "L", kNone},
      {test::kPan, "left", kNone},
      {test::kPan, "-30", -30},
      {test::kPan, "30", 30},
      // Choice: labels first, then a number, clamped and rounded.
      {test::kMode, "tube", 2},
      {test::kMode, "HARD CLIP", 1},
      {test::kMode, "hardclip", 1},
      {test::kMode, "2.6", 3},
      {test::kMode, "2.5", 3},
      {test::kMode, "3", 3},
      {test::kMode, "9", 4},
      {test::kMode, "-1", 0},
      {test::kMode, "soft x", kNone},
  };
  for (const ParseCase& c : cases) {
    const ParamInfo& row = sampleRowOf(c.row);
    EXPECT_EQ(row.parse(c.text), c.value) << row.key << " \"" << c.text << "\"";
  }
}

TEST(ValueParse, NonFiniteAndHexadecimalNumbersGiveNoValue) {
  const char* texts[] = {"inf",    "-inf",    "+inf",  "infinity", "nan",    "-nan",
                         "NaN(1)", "0x10",    "0X1P4", "-0x.8",    "1e999",  "-1e999",
                         "1e400k", "1e-400"};
  for (const ParamInfo& row : kSampleTable) {
    for (const char* text : texts) {
      const std::optional<double> v = row.parse(text);
      // A Decibel row reads "-inf" as its minimum, a finite value.
      if (row.unit == Unit::Decibel && std::string_view(text).starts_with("-inf")) {
        EXPECT_EQ(v, row.min);
        continue;
      }
      EXPECT_EQ(v, kNone) << row.key << " \"" << text << "\"";
    }
  }
}

TEST(ValueParse, ResultsAlwaysLieWithinTheRow) {
  const char* texts[] = {"-1e300", "1e300", "0", "-0", "0.5", "2.5k", "-2.5s", "l1e9", "r-1e9"};
  for (const ParamInfo& row : kSampleTable) {
    for (const char* text : texts) {
      const std::optional<double> v = row.parse(text);
      if (!v) continue;
      EXPECT_GE(*v, row.min) << row.key << " " << text;
      EXPECT_LE(*v, row.max) << row.key << " " << text;
      if (row.stepped()) {
        EXPECT_EQ(*v, std::round(*v));
      }
    }
  }
}

// The text shown for a stored value must read back as that value, give or
// take what the display rounds away.
TEST(ValueText, EveryShownValueReadsBack) {
  for (const ParamInfo& row : kSampleTable) {
    for (int i = 0; i <= 2000; ++i) {
      const double stored = row.fromNormalised(i / 2000.0);
      const std::string text = row.format(stored);
      const std::optional<double> back = row.parse(text);
      ASSERT_TRUE(back.has_value()) << row.key << " \"" << text << "\"";
      const double expected = row.minusInfinity && stored <= row.min ? row.min : stored;
      EXPECT_LE(std::fabs(*back - expected), test::displayTolerance(row, stored) + 1e-9)
          << row.key << " " << stored << " \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace kit
