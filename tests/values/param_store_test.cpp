#include "kit/values/param_store.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "tests/values/sample_table.h"

namespace kit {
namespace {

using test::kSampleTable;

TEST(ParamStore, StartsAtTheDefaultsAndKeepsTheTableItWasGiven) {
  const ParamStore store(kSampleTable);
  EXPECT_EQ(store.size(), kSampleTable.size());
  EXPECT_EQ(store.table().data(), kSampleTable.data());
  for (std::size_t i = 0; i < kSampleTable.size(); ++i) {
    EXPECT_EQ(store.value(kSampleTable[i].id), kSampleTable[i].def) << kSampleTable[i].key;
    EXPECT_EQ(store.valueAt(i), kSampleTable[i].def);
  }
}

TEST(ParamStore, UnknownIdsReadZeroAndRefuseWrites) {
  ParamStore store(kSampleTable);
  EXPECT_EQ(store.value(test::kSampleCount), 0.0);
  EXPECT_EQ(store.value(12345), 0.0);
  EXPECT_FALSE(store.setValue(test::kSampleCount, 1.0));
  EXPECT_EQ(store.valueAt(test::kSampleCount), 0.0);
  EXPECT_EQ(store.find(test::kSampleCount), nullptr);
  for (std::size_t i = 0; i < kSampleTable.size(); ++i)
    EXPECT_EQ(store.valueAt(i), kSampleTable[i].def);
}

struct SetCase {
  test::SampleId id;
  double x;
  double stored;
};

TEST(ParamStore, StoresClampedValues) {
  const SetCase cases[] = {
      {test::kFreq, 25000, 20000},
      {test::kFreq, 440, 440},
      {test::kFreq, std::numeric_limits<double>::infinity(), 20000},
      {test::kFreq, -std::numeric_limits<double>::infinity(), 20},
      {test::kOn, 0.6, 1},
      {test::kOn, 0.4, 0},
      {test::kMode, 2.5, 3},
      {test::kTone, -1e9, -100},
  };
  for (const SetCase& c : cases) {
    ParamStore store(kSampleTable);
    EXPECT_TRUE(store.setValue(c.id, c.x));
    EXPECT_EQ(store.value(c.id), c.stored) << kSampleTable[c.id].key << " " << c.x;
    EXPECT_EQ(store.valueAt(c.id), c.stored);
  }
}

TEST(ParamStore, RefusesNaN) {
  ParamStore store(kSampleTable);
  ASSERT_TRUE(store.setValue(test::kAmount, 42));
  for (double nan : {std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::signaling_NaN()}) {
    EXPECT_FALSE(store.setValue(test::kAmount, nan));
    EXPECT_EQ(store.value(test::kAmount), 42);
  }
}

TEST(ParamStore, FindsRowsWhoseIdsAreNotTheirPositions) {
  std::array<ParamInfo, 3> rows{};
  const std::uint32_t ids[] = {10, 3, 0};
  const double defs[] = {0.1, 0.3, 0.5};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].id = ids[i];
    rows[i].def = defs[i];
  }
  ParamStore store(rows);
  EXPECT_EQ(store.value(3), 0.3);
  EXPECT_EQ(store.value(0), 0.5);
  EXPECT_TRUE(store.setValue(10, 0.9));
  EXPECT_EQ(store.valueAt(0), 0.9);  // position 0 holds id 10
  EXPECT_EQ(store.value(1), 0.0);
  EXPECT_FALSE(store.setValue(1, 0.9));
}

}  // namespace
}  // namespace kit
