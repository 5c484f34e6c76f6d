// Screenshot mode's rules without a display: which frame writes which file,
// the statistics line, and the pixel work before a PNG is written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "kit/shot/png_file.h"
#include "kit/shot/shot_counters.h"
#include "kit/shot/statistics_line.h"

namespace {

using kit::shot::FrameStates;
using kit::shot::FrameVariables;
using kit::shot::ShotCounters;

// Runs frames 1 .. frames through the counters; `states` says what frame n
// shows, `before` may act before frame n is drawn (a resize, a rebuild).
// Returns every file written, by frame.
std::map<std::uint32_t, std::vector<std::string>> run(
    ShotCounters& counters, std::uint32_t frames, const FrameVariables& variables,
    const std::function<FrameStates(std::uint32_t)>& states,
    const std::function<void(std::uint32_t)>& before = {},
    const std::optional<std::string>& folder = std::nullopt) {
  std::map<std::uint32_t, std::vector<std::string>> written;
  for (std::uint32_t n = 1; n <= frames; ++n) {
    if (before) before(n);
    std::vector<std::string> paths = counters.afterFrame(n, states(n), variables, folder);
    if (!paths.empty()) written[n] = std::move(paths);
  }
  return written;
}

FrameStates nothing(std::uint32_t) { return {}; }

TEST(ShotCounters, TheSettledShotIsTheSeventyFifthFrameAlone) {
  FrameVariables v;
  v.shot = "settled.png";
  ShotCounters counters;
  const auto written = run(counters, 300, v, nothing);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written.begin()->first, 75u);
  EXPECT_EQ(written.begin()->second, std::vector<std::string>{"settled.png"});

  // A window closed after 50 frames writes none.
  ShotCounters early;
  EXPECT_TRUE(run(early, 50, v, nothing).empty());
}

TEST(ShotCounters, NothingIsWrittenWithoutItsVariable) {
  ShotCounters counters;
  const auto written = run(counters, 200, FrameVariables{}, [](std::uint32_t) {
    return FrameStates{true, true, true, true};
  }, [&](std::uint32_t n) {
    if (n == 5) counters.resized();
    if (n == 7) counters.rebuilt();
  });
  EXPECT_TRUE(written.empty());
}

TEST(ShotCounters, EveryFrameGoesIntoTheFramesFolderNumberedFromOne) {
  ShotCounters counters;
  const auto written = run(counters, 3, FrameVariables{}, nothing, {}, std::string("/tmp/frames"));
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written.at(1), std::vector<std::string>{"/tmp/frames/frame-00001.png"});
  EXPECT_EQ(written.at(3), std::vector<std::string>{"/tmp/frames/frame-00003.png"});
  EXPECT_EQ(kit::shot::numberedFrame("f", 12345), "f/frame-12345.png");
  // Past five digits the number is written whole.
  EXPECT_EQ(kit::shot::numberedFrame("f", 123456), "f/frame-123456.png");
}

// One of the four states at a time, held for frames 10 to 20 and again for
// frames 30 and 31: the second frame of each opening is written.
TEST(ShotCounters, AStateIsShotOnItsSecondFrameOncePerOpening) {
  struct Case {
    const char* name;
    bool FrameStates::*state;
    std::optional<std::string> FrameVariables::*variable;
  };
  const Case cases[] = {
      {"menu", &FrameStates::menu, &FrameVariables::menu},
      {"help", &FrameStates::help, &FrameVariables::help},
      {"entry", &FrameStates::entry, &FrameVariables::edit},
      {"browser", &FrameStates::browser, &FrameVariables::browser},
  };
  for (const Case& c : cases) {
    FrameVariables v;
    v.*c.variable = std::string(c.name) + ".png";
    ShotCounters counters;
    const auto written = run(counters, 60, v, [&](std::uint32_t n) {
      FrameStates s;
      s.*c.state = (n >= 10 && n <= 20) || n == 30 || n == 31;
      return s;
    });
    ASSERT_EQ(written.size(), 2u) << c.name;
    EXPECT_EQ(written.begin()->first, 11u) << c.name;
    EXPECT_EQ(written.rbegin()->first, 31u) << c.name;
    EXPECT_EQ(written.begin()->second, std::vector<std::string>{std::string(c.name) + ".png"});
    // A state held for a single frame is never written.
    ShotCounters blink;
    EXPECT_TRUE(run(blink, 20, v, [&](std::uint32_t n) {
                  FrameStates s;
                  s.*c.state = n == 5 || n == 7;
                  return s;
                }).empty())
        << c.name;
  }
}

TEST(ShotCounters, FilesOfOneFrameComeInTheirFixedOrder) {
  FrameVariables v;
  v.shot = "shot";
  v.menu = "menu";
  v.help = "help";
  v.edit = "edit";
  v.browser = "browser";
  v.resized = "resized";
  v.layout = "layout";
  ShotCounters counters;
  const auto written = run(counters, 75, v, [](std::uint32_t n) {
    return n >= 74 ? FrameStates{true, true, true, true} : FrameStates{};
  }, [&](std::uint32_t n) {
    if (n == 75) {
      counters.resized();
      counters.rebuilt();
    }
  }, std::string("f"));
  const std::vector<std::string> expected{"shot",  "f/frame-00075.png", "menu",   "help",
                                          "edit",  "browser",           "resized", "layout"};
  EXPECT_EQ(written.at(75), expected);
}

TEST(ShotCounters, AResizeIsShotOnTheNextFrameOnly) {
  FrameVariables v;
  v.resized = "resized.png";
  ShotCounters counters;
  EXPECT_EQ(counters.framesSinceResize(), -1);
  const auto written = run(counters, 100, v, nothing, [&](std::uint32_t n) {
    if (n == 20 || n == 60) counters.resized();
  });
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.begin()->first, 20u);
  EXPECT_EQ(written.rbegin()->first, 60u);
  EXPECT_EQ(counters.framesSinceResize(), 41);
}

TEST(ShotCounters, ARebuildIsShotOnItsFirstAndFortiethFrame) {
  FrameVariables v;
  v.layout = "layout.png";
  ShotCounters counters;
  const auto written = run(counters, 200, v, nothing, [&](std::uint32_t n) {
    if (n == 10) counters.rebuilt();
  });
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written.begin()->first, 10u);
  EXPECT_EQ(written.rbegin()->first, 49u);
  EXPECT_EQ(written.rbegin()->second, std::vector<std::string>{"layout.png"});
}

TEST(StatisticsLine, ReadsAsScriptsExpectIt) {
  struct Case {
    kit::shot::FrameStatistics s;
    const char* line;
  };
  const Case cases[] = {
      {{58, 1, 0.00231}, "   frames: 58 in the busiest second, a frame every 1 tick(s), 2.31 ms each\n"},
      {{31, 2, 0.0096249}, "   frames: 31 in the busiest second, a frame every 2 tick(s), 9.62 ms each\n"},
      // No frame drawn yet: nothing smoothed.
      {{0, 1, 0}, "   frames: 0 in the busiest second, a frame every 1 tick(s), 0.00 ms each\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(kit::shot::statisticsLine(c.s), c.line);

  // Printed and flushed: the line is in the file before it is closed.
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  kit::shot::printStatistics(cases[0].s, out);
  std::rewind(out);
  char buffer[128] = {};
  ASSERT_NE(std::fgets(buffer, sizeof buffer, out), nullptr);
  EXPECT_STREQ(buffer, cases[0].line);
  std::fclose(out);
}

TEST(PngPixels, RowsAreFlippedWhole) {
  for (int height : {1, 2, 3, 4}) {
    const int width = 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i);
    std::vector<std::uint8_t> flipped = rgba;
    kit::shot::flipRows(flipped, width, height);
    for (int row = 0; row < height; ++row)
      for (int b = 0; b < width * 4; ++b)
        EXPECT_EQ(flipped[static_cast<std::size_t>(row * width * 4 + b)],
                  rgba[static_cast<std::size_t>((height - 1 - row) * width * 4 + b)])
            << height << " rows, row " << row;
  }
}

TEST(PngPixels, PremultipliedColoursAreTurnedBackInIntegers) {
  struct Case {
    std::uint8_t in[4];
    std::uint8_t out[4];
  };
  const Case cases[] = {
      {{10, 20, 30, 0}, {10, 20, 30, 0}},        // transparent: left alone
      {{200, 100, 0, 255}, {200, 100, 0, 255}},  // opaque: left alone
      {{64, 32, 0, 128}, {127, 63, 0, 128}},     // c * 255 / a, rounded down
      {{237, 183, 147, 16}, {255, 255, 255, 16}},// beyond the alpha: held at 255
      {{1, 0, 2, 3}, {85, 0, 170, 3}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> px(c.in, c.in + 4);
    kit::shot::unpremultiply(px);
    EXPECT_EQ(px, std::vector<std::uint8_t>(c.out, c.out + 4)) << int(c.in[0]) << "," << int(c.in[3]);
  }
}

TEST(PngPixels, WritesAFourChannelPngAndRefusesWhatItCannotWrite) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kit-shot-png-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 9, 9, 9, 9};
  const std::string file = (folder / "a.png").string();
  ASSERT_TRUE(kit::shot::writePng(file, rgba, 2, 2));
  int w = 0, h = 0, channels = 0;
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(channels, 4);
  EXPECT_EQ(std::vector<std::uint8_t>(data, data + 16), rgba);
  stbi_image_free(data);

  EXPECT_FALSE(kit::shot::writePng((folder / "missing" / "b.png").string(), rgba, 2, 2));
  EXPECT_FALSE(kit::shot::writePng((folder / "c.png").string(), rgba, 3, 2)) << "too few pixels";
  EXPECT_FALSE(kit::shot::writePng((folder / "d.png").string(), rgba, 0, 2));
  EXPECT_FALSE(std::filesystem::exists(folder / "c.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "d.png"));
  std::filesystem::remove_all(folder);
}

TEST(PngPixels, EncodesRgbAndRgbaPixelsAndRefusesWhatDoesNotFit) {
  struct Case {
    int width, height, channels;
    std::size_t bytes;  // how many pixel bytes are handed over
    bool encodes;
  };
  const Case cases[] = {
      {3, 2, 4, 24, true},
      {3, 2, 3, 18, true},   // RGB, as a screen capture writes it
      {3, 2, 3, 24, true},   // more bytes than the size needs: the rest is not read
      {3, 2, 3, 17, false},  // one byte short
      {3, 2, 2, 12, false},  // grey with alpha: not offered
      {3, 2, 5, 30, false},
      {3, 0, 4, 24, false},
      {-1, 2, 4, 24, false},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> pixels(c.bytes);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 37 + 5);
    const std::string png = kit::shot::encodePng(pixels, c.width, c.height, c.channels);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + "x" + std::to_string(c.channels));
    ASSERT_EQ(!png.empty(), c.encodes);
    if (png.empty()) continue;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                static_cast<int>(png.size()), &w, &h, &channels, 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_EQ(channels, c.channels);
    const std::size_t used = static_cast<std::size_t>(c.width * c.height * c.channels);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + used),
              std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(used)));
    stbi_image_free(data);
  }
}

}  // namespace
