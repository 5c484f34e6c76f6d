// The pictures of the bar and the browser: every file is a PNG of the
// editor's size (the header strip at twice it), in the product's colours.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/draw/theme.h"
#include "tests/presetbar/shots.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_folder.h"

namespace presetbar_test {
namespace {

namespace fs = std::filesystem;

using test_support::loadPng;
using test_support::PngImage;

TEST(PresetShots, TheBarAndTheOpenBrowserAreWrittenAsPictures) {
  test_support::TempFolder folder;
  const auto files = renderShots(folder.path());
  if (files.empty()) GTEST_SKIP() << "no display with OpenGL 3.3";

  std::vector<std::string> names;
  for (const fs::path& f : files) names.push_back(f.filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"bar.png", "bar-entry.png", "bar-dice-b.png",
                                             "browser.png", "browser-search.png",
                                             "browser-favourites.png", "browser-user.png",
                                             "browser-none.png"}));
  const std::uint32_t accent = kit::ui::findTheme("caldo").accent;
  for (const fs::path& f : files) {
    SCOPED_TRACE(f.filename().string());
    ASSERT_TRUE(f.parent_path() == folder.path());
    const PngImage pic = loadPng(f);
    ASSERT_FALSE(pic.rgba.empty()) << "not a PNG";
    const bool strip = f.filename().string().starts_with("bar");
    EXPECT_EQ(pic.width, strip ? 2400 : 1200);
    EXPECT_EQ(pic.height, strip ? 96 : 640);
    if (strip) {
      EXPECT_EQ(pic.at(2 * 400, 2 * 24), kit::ui::palette::kWell) << "inside the name box";
      EXPECT_EQ(pic.at(2, 2), kit::ui::palette::kBackground);
    } else {
      EXPECT_EQ(pic.at(16, 300), kit::ui::palette::kMuted) << "the panel's outline";
      EXPECT_EQ(pic.at(4, 632), kit::ui::palette::kBackground) << "below the panel";
    }
  }
  const PngImage search = loadPng(folder.path() / "browser-search.png");
  EXPECT_EQ(search.at(32, 80), accent) << "the search box is outlined while typing";
  // The user presets and favourites stayed in the pictures' own folder.
  EXPECT_TRUE(fs::exists(folder.path() / "presets" / "io.vmo.vexa" / "Lead Sheen.txt"));
  EXPECT_TRUE(fs::exists(folder.path() / "presets" / "io.vmo.vexa" / "favourites.list"));
}

}  // namespace
}  // namespace presetbar_test
