// The state codec through a small product: the order of a saved state's
// entries, and a load that fails in the product's own reading after the
// framework staged it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/plugin/host_call.h"
#include "tests/plugin/test_product.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"

namespace {

using testing_product::kGain;
using testing_product::Product;

std::vector<std::string> keysOf(const std::string& text) {
  std::vector<std::string> keys;
  std::size_t pos = text.find('\n') + 1;  // after the header
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    keys.push_back(text.substr(pos, text.find('=', pos) - pos));
    pos = end + 1;
  }
  return keys;
}

struct Codec : ::testing::Test {
  test_support::NoPresetFolder noPresets;
  host::Host host;
};

TEST_F(Codec, EntriesFollowTheParametersInTheirFixedOrder) {
  Product p(host.clap());
  p.extraNumbers = {{"product.level", 3}};
  p.extraText = "notes";
  p.setGlow(1);
  ASSERT_TRUE(p.loadPreset("Loud"));
  p.copyToOther();
  EXPECT_EQ(keysOf(p.saveStateText()),
            (std::vector<std::string>{"gain", "freq", "switch", "mode", "depth", "ui.zoom",
                                      "ui.width", "ui.height", "ui.glow", "ui.trails",
                                      "product.level", "kit.ab", "text.product.notes",
                                      "text.kit.preset", "text.kit.other"}));
}

TEST_F(Codec, AProductThatCannotReadLeavesEverythingAsItWas) {
  Product p(host.clap());
  testing_product::useFakeEditor(p);
  ASSERT_TRUE(p.openEditor());
  p.beginEdit(kGain);
  p.performEdit(kGain, 3);
  p.endEdit(kGain);
  p.toggleAB();
  const std::string before = p.saveStateText();
  const int resizes = host.gui().resizeRequests;
  const int rescans = host.params().rescans;

  p.failReads = true;
  const bool loaded = kit::guarded(false, [&] {
    return p.loadStateText(
        "kit-state 1\ngain=-6\nui.zoom=2\nui.width=900\nui.height=500\nui.glow=0\n"
        "text.kit.preset=Bright\n");
  });
  EXPECT_FALSE(loaded);
  EXPECT_EQ(p.saveStateText(), before);
  EXPECT_TRUE(p.showingB());
  EXPECT_TRUE(p.otherSlotFilled());
  EXPECT_TRUE(p.otherHistory().canUndo()) << "the histories are kept too";
  EXPECT_EQ(p.lastEditor->scale, 1);
  EXPECT_EQ(host.gui().resizeRequests, resizes) << "neither the editor nor the host hears of it";
  EXPECT_EQ(host.params().rescans, rescans);
}

// A preset the product cannot take closes its step with nothing done: the
// next edit is a step of its own.
TEST_F(Codec, APresetTheProductCannotReadLeavesNoStepOpen) {
  Product p(host.clap());
  const std::string before = p.saveStateText();
  p.failReads = true;
  EXPECT_FALSE(kit::guarded(false, [&] { return p.loadPreset("Loud"); }));
  p.failReads = false;
  EXPECT_EQ(p.saveStateText(), before);
  EXPECT_EQ(p.currentPresetName(), "");
  EXPECT_FALSE(p.history().canUndo());
  p.beginEdit(kGain);
  p.performEdit(kGain, 5);
  p.endEdit(kGain);
  EXPECT_EQ(p.history().past().size(), 1u) << "the edit closed a step of its own";
}

}  // namespace
