// The saved state with its editor and framework settings, host streams,
// presets, and the editor's size and zoom negotiation.
#include <gtest/gtest.h>

#include <random>

#include "tests/plugin/test_product.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "tools/host/streams.h"

namespace {

using testing_product::kDepth;
using testing_product::kFreq;
using testing_product::kGain;
using testing_product::kMode;
using testing_product::kSwitch;
using testing_product::Product;

// Every test gets its own preset folder, so no user folder is touched.
struct State : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  test_support::TempFolder folder{"kit-state-test"};
  test_support::ScopedEnv presets{"KIT_PRESETS", folder.path().string()};
  host::Host host;
};

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    out.push_back(text.substr(pos, end - pos));
    pos = end == std::string::npos ? text.size() : end + 1;
  }
  return out;
}

TEST_F(State, DefaultSaveWritesZoomAndSizeOnly) {
  Product p(host.clap());
  EXPECT_EQ(lines(p.saveStateText()),
            (std::vector<std::string>{"kit-state 1", "gain=0", "freq=1000", "switch=0", "mode=0",
                                      "depth=50", "ui.zoom=1", "ui.width=800",
                                      "ui.height=400"}));
}

TEST_F(State, SaveLoadSaveGivesTheSameBytes) {
  Product a(host.clap());
  a.params().setValue(kGain, -3.25);
  a.params().setValue(kFreq, 1234.5678);
  a.params().setValue(kMode, 2);
  a.extraText = "notes with = signs";
  a.setGlow(1);
  a.setTrails(0.7f);
  a.setZoom(1.5);
  a.setStoredEditorSize({1000, 500});
  a.loadPreset("Loud");
  a.toggleAB();  // B now holds the other setting
  a.params().setValue(kDepth, 10);
  const std::string saved = a.saveStateText();

  Product b(host.clap());
  ASSERT_TRUE(b.loadStateText(saved));
  EXPECT_EQ(b.saveStateText(), saved);
  EXPECT_TRUE(b.showingB());
  EXPECT_TRUE(b.otherSlotFilled());
  EXPECT_EQ(b.currentPresetName(), "Loud");
  EXPECT_EQ(b.glow(), 1.0f);
  EXPECT_EQ(b.trails(), 0.7f);
  EXPECT_EQ(b.zoom(), 1.5);
  EXPECT_EQ(b.extraText, "notes with = signs");
}

TEST_F(State, SettingsAreReadAndLimited) {
  struct Case {
    const char* line;
    double zoom;
    float glow, trails;
  };
  const Case cases[] = {
      {"ui.zoom=10", 3, 0.5f, 0.2f},     {"ui.zoom=0.1", 0.5, 0.5f, 0.2f},
      {"ui.glow=0.25", 1, 0.0f, 0.2f},   {"ui.glow=0.3", 1, 0.5f, 0.2f},
      {"ui.glow=7", 1, 1.0f, 0.2f},      {"ui.trails=0.44", 1, 0.5f, 0.2f},
      {"ui.trails=0.46", 1, 0.5f, 0.7f}, {"ui.zoom=inf", 1, 0.5f, 0.2f},
      {"ui.zoom=nan", 1, 0.5f, 0.2f},
  };
  for (const Case& c : cases) {
    Product p(host.clap());
    ASSERT_TRUE(p.loadStateText(std::string("kit-state 1\n") + c.line + "\n")) << c.line;
    EXPECT_EQ(p.zoom(), c.zoom) << c.line;
    EXPECT_EQ(p.glow(), c.glow) << c.line;
    EXPECT_EQ(p.trails(), c.trails) << c.line;
  }
}

TEST_F(State, AHeaderAloneLoadsAndResetsOnlyTheComparison) {
  Product p(host.clap());
  p.params().setValue(kGain, 5);
  p.setZoom(2);
  p.beginChange();
  p.params().setValue(kGain, 6);
  p.endChange();
  p.toggleAB();
  ASSERT_TRUE(p.history().canUndo() || p.otherHistory().canUndo());
  ASSERT_TRUE(p.loadStateText("kit-state 1"));
  EXPECT_EQ(p.params().value(kGain), 6);
  EXPECT_EQ(p.zoom(), 2);
  EXPECT_FALSE(p.showingB());
  EXPECT_FALSE(p.otherSlotFilled());
  EXPECT_FALSE(p.history().canUndo());
  EXPECT_FALSE(p.otherHistory().canUndo());
  EXPECT_FALSE(p.loadStateText("kit-state"));
}

TEST_F(State, SavedComparisonComesBackWithEmptyHistories) {
  Product p(host.clap());
  p.extraText = "back \\ slash \\n not a line break";
  p.params().setValue(kGain, 2);
  p.copyToOther();
  p.params().setValue(kGain, 9);
  p.toggleAB();
  const std::string saved = p.saveStateText();
  EXPECT_NE(saved.find("kit.ab=1\n"), std::string::npos);

  Product q(host.clap());
  ASSERT_TRUE(q.loadStateText(saved));
  EXPECT_TRUE(q.showingB());
  EXPECT_EQ(q.params().value(kGain), 2);
  EXPECT_FALSE(q.history().canUndo());
  q.toggleAB();
  EXPECT_EQ(q.params().value(kGain), 9);
  EXPECT_EQ(q.extraText, "back \\ slash \\n not a line break") << "escaped texts survive the trip";
}

TEST_F(State, AHandMadeOtherSlotIsKeptAsAWholeSetting) {
  struct Case {
    const char* other;  // the escaped value of kit.other
    bool filled;
  };
  const Case cases[] = {
      {"kit-state 1\\ngain=4\\n", true},  // partial: the rest is the loaded setting
      {"kit-state 1\\r\\nte\rxt.product.notes=a\\ngain=2\\n", true},
      {"not a setting\\ngain=1\\n", false},
  };
  for (const Case& c : cases) {
    Product p(host.clap());
    const std::string text =
        std::string("kit-state 1\ndepth=20\nkit.ab=0\ntext.kit.other=") + c.other + "\n";
    ASSERT_TRUE(p.loadStateText(text)) << c.other;
    EXPECT_EQ(p.otherSlotFilled(), c.filled) << c.other;
    const std::string saved = p.saveStateText();
    Product q(host.clap());
    ASSERT_TRUE(q.loadStateText(saved));
    EXPECT_EQ(q.saveStateText(), saved) << c.other;
    if (!c.filled) continue;
    q.toggleAB();
    EXPECT_EQ(q.params().value(kDepth), 20) << "left out of the other slot: as loaded";
  }
}

TEST_F(State, StreamsOfAnyChunkSizeLoadTheSame) {
  Product source(host.clap());
  source.params().setValue(kFreq, 440);
  source.extraText = std::string(10000, 'x');
  host::MemoryOutputStream whole;
  ASSERT_TRUE(source.saveToStream(whole.clap()));
  for (std::size_t chunk : {1u, 7u, 4096u, 0u}) {
    host::MemoryOutputStream out({chunk, std::nullopt, -1});
    ASSERT_TRUE(source.saveToStream(out.clap()));
    EXPECT_EQ(out.bytes(), whole.bytes());
    Product p(host.clap());
    host::MemoryInputStream in(out.bytes(), {chunk, std::nullopt});
    ASSERT_TRUE(p.loadFromStream(in.clap())) << chunk;
    EXPECT_EQ(p.saveStateText(), whole.bytes());
  }
}

TEST_F(State, FailingStreamsChangeNothing) {
  Product source(host.clap());
  source.params().setValue(kGain, 7);
  const std::string text = source.saveStateText();
  for (std::size_t failAt : {0u, 10u, 40u}) {
    Product p(host.clap());
    host::MemoryInputStream in(text, {3, failAt});
    EXPECT_FALSE(p.loadFromStream(in.clap()));
    EXPECT_EQ(p.params().value(kGain), 0);
  }
  for (std::int64_t result : {0, -1}) {
    host::MemoryOutputStream out({5, 20, result});
    EXPECT_FALSE(source.saveToStream(out.clap()));
  }
}

TEST_F(State, RandomBytesAreRefused) {
  std::mt19937 rng(1234);
  for (std::size_t size : {1u, 11u, 300u, 70000u, 3u << 20}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    Product p(host.clap());
    const std::string before = p.saveStateText();
    host::MemoryInputStream in(bytes, {1000, std::nullopt});
    EXPECT_FALSE(p.loadFromStream(in.clap())) << size;
    EXPECT_EQ(p.saveStateText(), before);
  }
}

TEST_F(State, FactoryPresetsLoadAsOneStep) {
  Product p(host.clap());
  ASSERT_TRUE(p.loadPreset("Twice"));
  EXPECT_EQ(p.params().value(kGain), 6) << "the last preset of a name wins";
  EXPECT_EQ(p.currentPresetName(), "Twice");
  EXPECT_EQ(p.history().past().size(), 1u);
  p.undo();
  EXPECT_EQ(p.params().value(kGain), 0);
  EXPECT_EQ(p.currentPresetName(), "");

  EXPECT_FALSE(p.loadPreset("Broken"));
  EXPECT_FALSE(p.loadPreset("twice"));
  EXPECT_FALSE(p.loadPreset("Nothing"));
  EXPECT_EQ(p.currentPresetName(), "");
  EXPECT_FALSE(p.history().canUndo()) << "a failed load records no step";
}

TEST_F(State, UserPresetsAreSavedCleanAndListedAfterFactoryOnes) {
  Product p(host.clap());
  p.params().setValue(kGain, -12);
  ASSERT_TRUE(p.saveUserPreset(" My Bass. "));
  EXPECT_EQ(p.currentPresetName(), "My Bass");
  EXPECT_TRUE(std::filesystem::exists(folder / "test.product" / "My Bass.txt"));
  ASSERT_TRUE(p.saveUserPreset("Loud"));
  EXPECT_FALSE(p.saveUserPreset("..."));
  EXPECT_EQ(p.presetNames(), (std::vector<std::string>{"Loud", "Twice", "Twice", "Broken",
                                                       "Loud", "My Bass"}));

  Product q(host.clap());
  ASSERT_TRUE(q.loadPreset("My Bass"));
  EXPECT_EQ(q.params().value(kGain), -12);
  ASSERT_TRUE(q.loadPreset("Loud"));
  EXPECT_EQ(q.params().value(kGain), 12) << "a factory preset wins over a user file";
  // A preset holds parameters and product texts, never editor settings.
  const std::string text = q.presetText();
  EXPECT_EQ(text.find("ui."), std::string::npos);
  EXPECT_EQ(text.find("kit."), std::string::npos);
}

// A project may hold any figure; the editor gets a size it can draw, and the
// figure saved back is that size.
TEST_F(State, EditorSizesFromStateStayWithinTheEditorsLimits) {
  struct Case {
    const char* width;
    const char* height;
    float expectedW, expectedH;
  };
  // The test product: default 800 x 400, minimum 600 x 300, so at most
  // 6400 x 3200 at zoom 1 and never beyond what zoom 3 can draw (16384 / 3).
  const Case cases[] = {
      {"100000", "100000", 5461.33349609375f, 3200},
      {"1e308", "1e308", 5461.33349609375f, 3200},
      {"5e9", "4294967296", 5461.33349609375f, 3200},
      {"-40", "0", 600, 300},
      {"1e-300", "299.5", 600, 300},
      {"1000", "500", 1000, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    Product p(host.clap());
    ASSERT_TRUE(p.loadStateText(std::string("kit-state 1\nui.width=") + c.width +
                                "\nui.height=" + c.height + "\n"));
    EXPECT_EQ(p.storedEditorSize().width, c.expectedW);
    EXPECT_EQ(p.storedEditorSize().height, c.expectedH);
    const std::string saved = p.saveStateText();
    EXPECT_EQ(saved.find("inf"), std::string::npos) << saved;
    Product q(host.clap());
    ASSERT_TRUE(q.loadStateText(saved));
    EXPECT_EQ(q.saveStateText(), saved);
  }
}

TEST_F(State, SizesFromStateAreOfferedToTheHost) {
  Product p(host.clap());
  testing_product::useFakeEditor(p);
  ASSERT_TRUE(p.openEditor());
  auto* editor = p.lastEditor;

  host.setGuiAnswers({false, true, true});
  ASSERT_TRUE(p.loadStateText("kit-state 1\nui.width=900\nui.height=450\n"));
  EXPECT_EQ(host.gui().lastWidth, 900u);
  EXPECT_EQ(editor->width, 800u) << "the host refused";
  EXPECT_EQ(p.storedEditorSize().width, 900.0f);

  host.setGuiAnswers({true, true, true});
  ASSERT_TRUE(p.loadStateText("kit-state 1\nui.height=100\n"));
  EXPECT_EQ(host.gui().lastHeight, 300u) << "corrected by the editor first";
  EXPECT_EQ(editor->width, 900u);
  EXPECT_EQ(editor->height, 300u);

  const int before = host.gui().resizeRequests;
  p.setZoom(2);
  EXPECT_EQ(editor->scale, 2);
  EXPECT_EQ(host.gui().resizeRequests, before + 1);
  EXPECT_EQ(host.gui().lastWidth, 1600u);
}

TEST_F(State, HostRescansAfterLoads) {
  Product p(host.clap());
  const int before = host.params().rescans;
  ASSERT_TRUE(p.loadStateText("kit-state 1\ngain=3\n"));
  EXPECT_EQ(host.params().rescans, before + 1);
  EXPECT_EQ(host.params().lastRescanFlags, clapabi::kParamRescanValues);
}

}  // namespace
