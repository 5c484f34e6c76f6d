// The tool's own pure parts: close-name suggestions and the progress line.
#include <gtest/gtest.h>

#include "tools/render/progress.h"
#include "tools/session/closest_names.h"

namespace render {
namespace {

using session::closestHint;
using session::closestNames;

struct ClosestCase {
  std::string wanted;
  std::vector<std::string> expected;
};

void PrintTo(const ClosestCase& c, std::ostream* out) { *out << '"' << c.wanted << '"'; }

class Closest : public ::testing::TestWithParam<ClosestCase> {};

TEST_P(Closest, SuggestsCloseNamesClosestFirst) {
  const std::vector<std::string> names{"Mix Sparkle", "Shine", "Glass", "Air", "Silk",
                                       "Bite", "band1_low", "band1_on", "band2_low"};
  EXPECT_EQ(closestNames(names, GetParam().wanted), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Closest,
    ::testing::Values(ClosestCase{"mix sparkle", {"Mix Sparkle"}},   // letter case only
                      ClosestCase{"Glas", {"Glass"}},                // one letter missing
                      ClosestCase{"Sparkle", {"Mix Sparkle"}},       // part of the name
                      ClosestCase{"band1_lo", {"band1_low", "band1_on", "band2_low"}},
                      ClosestCase{"Bits", {"Bite"}},
                      ClosestCase{"completely different", {}},
                      ClosestCase{"", {}}));

TEST(ClosestHint, QuotesTheNamesOrSaysNothing) {
  EXPECT_EQ(closestHint({"Air", "Glass"}, "Glas"), " (closest: \"Glass\")");
  EXPECT_EQ(closestHint({"Air", "Glass"}, "Xylophone"), "");
}

TEST(ProgressLine, ShowsShareTimesAndSpeed) {
  EXPECT_EQ(progressLine(0.5, 4.0, 8.0, 0.2),
            "[###############...............]  50%  4.0 of 8.0 s  elapsed 0.2 s  20x real time");
  // Nothing done yet: no speed to tell.
  EXPECT_EQ(progressLine(0.0, 0.0, 8.0, 0.0),
            "[..............................]   0%  0.0 of 8.0 s  elapsed 0.0 s");
  EXPECT_EQ(progressLine(1.5, 8.0, 8.0, 1.0).substr(0, 37),
            "[##############################] 100%");
}

}  // namespace
}  // namespace render
