// The editor settings on their own: the limits of a stored size, the entries
// a saved state keeps, and a load's staging, which changes nothing until it
// is committed.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "kit/plugin/editor_settings.h"

namespace {

using kit::EditorSettings;
using kit::EditorSizes;
using kit::NumberEntry;

constexpr EditorSizes kResizable{{800, 400}, {600, 300}, true};

std::vector<std::string> keys(const std::vector<NumberEntry>& numbers) {
  std::vector<std::string> out;
  for (const NumberEntry& n : numbers) out.push_back(n.key);
  return out;
}

TEST(EditorSettingsSizes, AreKeptBetweenTheMinimumAndWhatTheLargestZoomCanDraw) {
  constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    EditorSizes sizes;
    double width, height;
    float expectedW, expectedH;
  };
  const Case cases[] = {
      {"within", kResizable, 1000, 500, 1000, 500},
      {"eight times the default", kResizable, 7000, 3300, 5461.33349609375f, 3200},
      {"no finite number", kResizable, kNan, -kInf, 800, 400},
      {"below the minimum", kResizable, 10, -5, 600, 300},
      // A minimum beyond the maximum wins: the editor cannot be smaller.
      {"minimum over maximum", {{100, 100}, {1000, 50}, true}, 2000, 2000, 1000, 800},
  };
  for (const Case& c : cases) {
    const kit::Size s = EditorSettings::limitSize(c.width, c.height, c.sizes);
    EXPECT_EQ(s.width, c.expectedW) << c.what;
    EXPECT_EQ(s.height, c.expectedH) << c.what;
  }
  EditorSettings settings;
  settings.setStoredSize({100000, 10}, kResizable);
  EXPECT_EQ(settings.storedSize().width, 5461.33349609375f);
  EXPECT_EQ(settings.storedSize().height, 300);
  settings.setStoredSize({0, 500}, kResizable);
  EXPECT_EQ(settings.storedSize().width, 0) << "a zero width forgets the stored size";
  EXPECT_EQ(settings.storedSize().height, 0);
}

TEST(EditorSettingsEntries, AreWrittenOnlyWhereTheyDifferFromWhatAReaderAssumes) {
  EditorSettings settings;
  std::vector<NumberEntry> numbers;
  settings.writeEntries(numbers, kResizable);
  EXPECT_EQ(keys(numbers), (std::vector<std::string>{"ui.zoom", "ui.width", "ui.height"}));
  EXPECT_EQ(numbers[1].value, 800) << "without a stored size, the default size";

  numbers.clear();
  settings.writeEntries(numbers, {{800, 400}, {800, 400}, false});
  EXPECT_EQ(keys(numbers), (std::vector<std::string>{"ui.zoom"})) << "a fixed editor keeps no size";

  settings.setTrails(0.7f);
  numbers.clear();
  settings.writeEntries(numbers, {{800, 400}, {800, 400}, false});
  EXPECT_EQ(keys(numbers), (std::vector<std::string>{"ui.zoom", "ui.glow", "ui.trails"}))
      << "both looks go together";
  EXPECT_EQ(numbers[1].value, 0.5);
}

TEST(EditorSettingsLoad, StagesWithoutChangingAndCommitsAsAnExchange) {
  EditorSettings settings;
  settings.setZoom(2);
  settings.setStoredSize({1000, 500}, kResizable);
  const std::vector<NumberEntry> numbers = {
      {"ui.zoom", 10}, {"ui.height", 350}, {"ui.glow", 0.25}, {"ui.trails", 0.6}, {"other", 1}};

  EditorSettings::Staged staged = settings.stage(numbers, kResizable);
  EXPECT_EQ(settings.zoom(), 2) << "staging changes nothing";
  EXPECT_TRUE(staged.zoomGiven);
  EXPECT_TRUE(staged.sizeGiven);
  EXPECT_EQ(staged.size.width, 1000) << "the width the state lacks stays the stored one";

  settings.commit(staged);
  EXPECT_EQ(settings.zoom(), 3);
  EXPECT_EQ(settings.storedSize().height, 350);
  EXPECT_EQ(settings.glow(), 0.0f);
  EXPECT_EQ(settings.trails(), 0.7f);
  settings.commit(staged);
  EXPECT_EQ(settings.zoom(), 2) << "the same staging again puts the earlier settings back";
  EXPECT_EQ(settings.storedSize().height, 500);
  EXPECT_EQ(settings.glow(), 0.5f);

  const EditorSettings::Staged fixed = settings.stage(numbers, {{800, 400}, {800, 400}, false});
  EXPECT_FALSE(fixed.sizeGiven) << "a fixed editor takes no size from a state";
  EXPECT_EQ(fixed.size.width, 1000);
}

}  // namespace
