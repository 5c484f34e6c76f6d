// The plug-in's setting as snapshots: what a capture shares with its
// reference, and what a restore hands the product and tells the host.
#include <gtest/gtest.h>

#include "kit/plugin/setting_snapshots.h"
#include "tests/plugin/test_product.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"

namespace {

using testing_product::kGain;
using testing_product::Product;

struct Snapshots : ::testing::Test {
  test_support::NoPresetFolder noPresets;
  host::Host host;
  Product product{host.clap()};
  std::string presetName = "Loud";
  kit::SettingSnapshots snapshots{product, presetName, kit::HostCalls(host.clap())};
};

TEST_F(Snapshots, ACaptureSharesOnlyEqualValuesOfItsReference) {
  product.extraText = "long notes";
  const kit::Snapshot first = snapshots.capture(nullptr);
  EXPECT_EQ(first.presetName, "Loud");
  product.params().setValue(kGain, 4);
  const kit::Snapshot second = snapshots.capture(&first);
  EXPECT_EQ(second.extras.at(0).value, first.extras.at(0).value);
  EXPECT_NE(snapshots.capture(nullptr).extras.at(0).value, first.extras.at(0).value);
  product.extraText = "other notes";
  EXPECT_NE(snapshots.capture(&first).extras.at(0).value, first.extras.at(0).value);
}

TEST_F(Snapshots, ARestoreHandsTheProductItsTextsOnlyWhenTheyDiffer) {
  product.extraText = "notes";
  const kit::Snapshot loud = snapshots.capture(nullptr);
  product.params().setValue(kGain, 9);
  presetName.clear();
  const kit::Snapshot now = snapshots.capture(&loud);

  const int rescans = host.params().rescans;
  snapshots.restore(loud, now);
  EXPECT_EQ(product.params().value(kGain), 0);
  EXPECT_EQ(presetName, "Loud");
  EXPECT_EQ(product.extraReads, 0) << "the same texts are not read again";
  EXPECT_EQ(host.params().rescans, rescans + 1);
  EXPECT_EQ(host.params().lastRescanFlags, clapabi::kParamRescanValues);

  product.extraText = "changed";
  snapshots.restore(loud, snapshots.capture(nullptr));
  EXPECT_EQ(product.extraReads, 1);
  EXPECT_EQ(product.extraText, "notes");
}

}  // namespace
