// A host may set a locale with a decimal comma before it loads the plug-in.
// Value texts and saved state must not change with it: a state saved under
// one locale has to load under every other.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "kit/values/state_text.h"
#include "tests/values/comma_locale.h"
#include "tests/values/sample_table.h"

namespace kit {
namespace {

using test::sampleRowOf;

void expectClassicNumbers() {
  const struct {
    test::SampleId row;
    double x;
    const char* text;
  } formats[] = {
      {test::kGain, 3.54, "+3.5 dB"},      {test::kFreq, 1234.5, "1.23 kHz"},
      {test::kTime, 1500, "1.50 s"},       {test::kRatio, 0.25, "0.25"},
      {test::kRatio, 1234.5, "10.00"},     {test::kAmount, 30.4, "30 %"},
  };
  for (const auto& f : formats) EXPECT_EQ(sampleRowOf(f.row).format(f.x), f.text);

  const struct {
    test::SampleId row;
    const char* text;
    double value;
  } parses[] = {
      {test::kTime, "1.5 s", 1500},
      {test::kTime, "2,5s", 2},  // a comma is no decimal point, whatever the locale
      {test::kRatio, "0.75", 0.75},
      {test::kGain, "-1.5 dB", -1.5},
  };
  for (const auto& p : parses) EXPECT_EQ(sampleRowOf(p.row).parse(p.text), p.value) << p.text;

  EXPECT_EQ(formatNumber(0.5), "0.5");
  EXPECT_EQ(formatNumber(0.2f), "0.20000000298023224");
  EXPECT_EQ(readNumber("0.5"), 0.5);
  EXPECT_EQ(readNumber("2,5"), 2);

  ParamStore store(test::kSampleTable);
  store.setValue(test::kRatio, 1.0 / 3.0);
  const std::vector<NumberEntry> numbers{{"ui.zoom", 1.25}};
  const std::string saved = writeStateText(store, numbers, {});
  EXPECT_NE(saved.find("ratio=0.33333333333333331\n"), std::string::npos);
  EXPECT_NE(saved.find("ui.zoom=1.25\n"), std::string::npos);
  ParamStore loaded(test::kSampleTable);
  std::vector<NumberEntry> readBack;
  ASSERT_TRUE(readStateText(saved, loaded, readBack, nullptr));
  EXPECT_EQ(loaded.value(test::kRatio), 1.0 / 3.0);
  EXPECT_EQ(readBack, numbers);
}

TEST(ClassicLocale, HoldsUnderACppGlobalLocaleWithADecimalComma) {
  const test::CommaCppLocale comma;
  std::ostringstream probe;
  probe << 1.5;
  ASSERT_EQ(probe.str(), "1,5");  // the switch took effect
  expectClassicNumbers();
}

TEST(ClassicLocale, HoldsUnderACLocaleWithADecimalComma) {
  const test::CommaCLocale comma;
  if (!comma.ok()) GTEST_SKIP() << "no locale with a decimal comma can be had here";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5");  // printf would now print commas
  expectClassicNumbers();
}

}  // namespace
}  // namespace kit
