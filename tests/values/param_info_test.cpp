#include "kit/values/param_info.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "tests/values/sample_table.h"

namespace kit {
namespace {

using test::kSampleTable;
using test::sampleRowOf;

// A Choice row that reaches below zero shows how halves round there.
constexpr ParamInfo signedChoice() {
  ParamInfo p = test::sampleRow(0, "offset", Unit::Choice, -5, 5, 0);
  p.labels = {};
  return p;
}

struct ClampCase {
  ParamInfo row;
  double x;
  double expected;
};

TEST(ParamClamp, LimitsToRangeAndRoundsSteppedRowsHalfAwayFromZero) {
  const ClampCase cases[] = {
      {sampleRowOf(test::kFreq), 10, 20},
      {sampleRowOf(test::kFreq), 25000, 20000},
      {sampleRowOf(test::kFreq), 500.25, 500.25},
      {sampleRowOf(test::kTone), -150, -100},
      {sampleRowOf(test::kRatio), 0.3, 0.3},  // Plain rows are not stepped
      {sampleRowOf(test::kFreq), INFINITY, 20000},
      {sampleRowOf(test::kFreq), -INFINITY, 20},
      {sampleRowOf(test::kOn), 0.5, 1},
      {sampleRowOf(test::kOn), 0.49, 0},
      {sampleRowOf(test::kOn), 7, 1},
      {sampleRowOf(test::kOn), -0.7, 0},
      {sampleRowOf(test::kMode), 0.5, 1},  // not to even
      {sampleRowOf(test::kMode), 2.5, 3},
      {sampleRowOf(test::kMode), 2.4, 2},
      {sampleRowOf(test::kMode), 9, 4},
      {signedChoice(), -2.5, -3},
      {signedChoice(), -1.5, -2},
      {signedChoice(), -1.4, -1},
  };
  for (const ClampCase& c : cases) {
    EXPECT_EQ(c.row.clamp(c.x), c.expected) << c.row.key << " " << c.x;
  }
}

TEST(ParamNormalised, LogarithmicRowsMapGeometrically) {
  const ParamInfo& freq = sampleRowOf(test::kFreq);
  EXPECT_NEAR(freq.toNormalised(2000), 2.0 / 3.0, 1e-12);  // ln 100 / ln 1000
  EXPECT_NEAR(freq.fromNormalised(0.5), 632.455532, 1e-5);
  EXPECT_DOUBLE_EQ(freq.toNormalised(20), 0.0);
  EXPECT_DOUBLE_EQ(freq.toNormalised(20000), 1.0);
  EXPECT_DOUBLE_EQ(freq.toNormalised(1e6), 1.0);  // clamped first
  EXPECT_DOUBLE_EQ(freq.toNormalised(1), 0.0);
}

TEST(ParamNormalised, LinearRowsMapProportionally) {
  const ParamInfo& tone = sampleRowOf(test::kTone);
  EXPECT_DOUBLE_EQ(tone.toNormalised(0), 0.5);
  EXPECT_DOUBLE_EQ(tone.toNormalised(-100), 0.0);
  EXPECT_DOUBLE_EQ(tone.fromNormalised(0.25), -50);
  EXPECT_DOUBLE_EQ(sampleRowOf(test::kRatio).fromNormalised(0.03), 0.3);
}

TEST(ParamNormalised, PositionsOutsideZeroToOneGiveTheEnds) {
  for (const ParamInfo& row : kSampleTable) {
    EXPECT_EQ(row.fromNormalised(1.2), row.max) << row.key;
    EXPECT_EQ(row.fromNormalised(-1), row.min) << row.key;
    EXPECT_EQ(row.fromNormalised(0), row.min) << row.key;
  }
}

TEST(ParamNormalised, SteppedRowsComeBackWhole) {
  const ParamInfo& mode = sampleRowOf(test::kMode);
  EXPECT_EQ(mode.fromNormalised(0.3), 1);  // 1.2
  EXPECT_EQ(mode.fromNormalised(0.625), 3);  // 2.5, away from zero
  EXPECT_EQ(sampleRowOf(test::kOn).fromNormalised(0.5), 1);
}

TEST(ParamNormalised, RoundTripsEveryContinuousRow) {
  for (const ParamInfo& row : kSampleTable) {
    if (row.stepped()) continue;
    for (int i = 0; i <= 100; ++i) {
      const double n = i / 100.0;
      const double x = row.fromNormalised(n);
      EXPECT_GE(x, row.min);
      EXPECT_LE(x, row.max);
      EXPECT_NEAR(row.toNormalised(x), n, 1e-12) << row.key << " " << n;
    }
  }
}

TEST(FindParam, TakesThePositionWhenItsIdMatchesElseTheFirstRowWithTheId) {
  std::array<ParamInfo, 4> rows{};
  const std::uint32_t ids[] = {0, 1, 7, 1};
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = ids[i];
  const ParamTable table = rows;

  EXPECT_EQ(findParam(table, 0), &rows[0]);
  EXPECT_EQ(findParam(table, 1), &rows[1]);
  EXPECT_EQ(findParam(table, 7), &rows[2]);  // beyond the count: searched
  EXPECT_EQ(findParam(table, 2), nullptr);   // position 2 holds another id
  EXPECT_EQ(findParam(table, 4), nullptr);

  std::array<ParamInfo, 2> shifted{};
  shifted[0].id = 5;
  shifted[1].id = 0;
  shifted[1].key = "zero";
  EXPECT_EQ(findParam(shifted, 0), &shifted[1]);
  EXPECT_EQ(findParam(ParamTable{}, 0), nullptr);
}

TEST(FindParam, PastTheTableFindsNothing) {
  EXPECT_EQ(findParam(kSampleTable, test::kSampleCount), nullptr);
  EXPECT_EQ(findParam(kSampleTable, 0xffffffffu), nullptr);
  for (const ParamInfo& row : kSampleTable) EXPECT_EQ(findParam(kSampleTable, row.id), &row);
}

TEST(FindParamByKey, MatchesExactlyOnly) {
  EXPECT_EQ(findParamByKey(kSampleTable, "freq"), &kSampleTable[test::kFreq]);
  EXPECT_EQ(findParamByKey(kSampleTable, "on"), &kSampleTable[test::kOn]);
  for (std::string_view miss : {"Freq", "FREQ", "fre", "freq ", "freqs", "", "text.freq"}) {
    EXPECT_EQ(findParamByKey(kSampleTable, miss), nullptr) << miss;
  }
}

TEST(FindParamByKey, TakesTheFirstOfRowsSharingAKey) {
  std::array<ParamInfo, 2> rows{};
  rows[0].key = "same";
  rows[1].key = "same";
  EXPECT_EQ(findParamByKey(rows, "same"), &rows[0]);
}

}  // namespace
}  // namespace kit
