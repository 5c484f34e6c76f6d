// Parameters as a VST 3 host lists and converts them: the CLAP ids, the
// normalised values through the CLAP range, the value texts both ways, and
// one unit per band so that rows of the same name can be told apart.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/vst3/vexa_suite.h"
#include "vst3abi/utf16.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

struct ParamsTest : VexaSuite<> {
  void SetUp() override {
    plugin = create();
    ASSERT_NE(plugin, nullptr);
  }
  std::unique_ptr<vst3host::Plugin> plugin;
};

TEST_F(ParamsTest, ListsTheTwentyFiveParametersWithTheirCLAPIdsRangesAndSteps) {
  const auto params = plugin->parameters();
  ASSERT_EQ(params.size(), 25u);
  for (std::uint32_t i = 0; i < params.size(); ++i) {
    const ParameterInfo& p = params[i];
    EXPECT_EQ(p.id, i);
    EXPECT_EQ(utf8FromUtf16(p.title), utf8FromUtf16(p.shortTitle));
    EXPECT_EQ(utf8FromUtf16(p.units), "");
    EXPECT_TRUE(p.flags & ParameterInfo::kCanAutomate) << i;
    EXPECT_FALSE(p.flags & ParameterInfo::kIsHidden) << i;
    const bool toggle = i == 1 || i == 2 || i == 3 || i == 10 || i == 17;
    EXPECT_EQ(p.stepCount, toggle ? 1 : 0) << i;
    EXPECT_EQ(p.defaultNormalizedValue, plugin->normalised(i)) << "a new instance is at its defaults";
  }
  EXPECT_EQ(utf8FromUtf16(params[0].title), "Width");
  EXPECT_EQ(utf8FromUtf16(params[13].title), "Amount");
  // Band 1's low edge: 2000 Hz of 20..20000, linear in the CLAP range.
  EXPECT_DOUBLE_EQ(params[4].defaultNormalizedValue, (2000.0 - 20.0) / 19980.0);
  EXPECT_EQ(params[3].defaultNormalizedValue, 1.0);
  ParameterInfo info{};
  auto* controller = plugin->controller();
  EXPECT_EQ(controller->getParameterInfo(25, info), kInvalidArgument);
  EXPECT_EQ(controller->getParameterInfo(-1, info), kInvalidArgument);
  EXPECT_EQ(controller->getParamNormalized(25), 0.0);
}

TEST_F(ParamsTest, EachBandIsAUnitSoTheThreeAmountsDiffer) {
  auto* units = plugin->query<IUnitInfo>();
  ASSERT_NE(units, nullptr);
  ASSERT_EQ(units->getUnitCount(), 4);
  const char* names[] = {"Root", "Band 1", "Band 2", "Band 3"};
  for (int32 u = 0; u < 4; ++u) {
    UnitInfo info{};
    ASSERT_EQ(units->getUnitInfo(u, info), kResultOk);
    EXPECT_EQ(info.id, u);
    EXPECT_EQ(info.parentUnitId, u == 0 ? kNoParentUnitId : kRootUnitId);
    EXPECT_EQ(utf8FromUtf16(info.name), names[u]);
    EXPECT_EQ(info.programListId, kNoProgramListId);
  }
  UnitInfo none{};
  EXPECT_EQ(units->getUnitInfo(4, none), kInvalidArgument);
  const auto params = plugin->parameters();
  for (std::uint32_t i = 0; i < params.size(); ++i) {
    const UnitID expected = i >= 3 && i <= 23 ? static_cast<UnitID>((i - 3) / 7 + 1) : kRootUnitId;
    EXPECT_EQ(params[i].unitId, expected) << i;
  }
  EXPECT_EQ(units->getProgramListCount(), 0);
  EXPECT_EQ(units->getSelectedUnit(), kRootUnitId);
  EXPECT_EQ(units->selectUnit(2), kResultOk);
  EXPECT_EQ(units->getSelectedUnit(), 2);
  EXPECT_EQ(units->selectUnit(9), kInvalidArgument);
  EXPECT_EQ(units->getSelectedUnit(), 2);
  units->release();
}

TEST_F(ParamsTest, ValueTextBothWaysThroughThePlugInsOwnTexts) {
  const double n18k = plugin->toNormalised(4, 18000);
  EXPECT_EQ(plugin->valueText(4, n18k), "18.00 kHz");
  EXPECT_EQ(plugin->valueText(4, 0.0), "20 Hz");
  EXPECT_EQ(plugin->valueText(3, 1.0), "On");
  EXPECT_EQ(plugin->valueText(3, 0.2), "Off");
  EXPECT_EQ(plugin->valueText(0, 0.3), "30 %");
  const auto two = plugin->valueFromText(4, "2k");
  ASSERT_TRUE(two);
  EXPECT_DOUBLE_EQ(*two, plugin->toNormalised(4, 2000));
  EXPECT_EQ(plugin->valueFromText(3, "on"), 1.0);
  EXPECT_EQ(plugin->valueFromText(24, "50 %"), 0.5);
  EXPECT_FALSE(plugin->valueFromText(4, "abc"));
  EXPECT_FALSE(plugin->valueFromText(4, ""));
  EXPECT_FALSE(plugin->valueText(99, 0.5)) << "an unknown id";
  EXPECT_FALSE(plugin->valueFromText(99, "1"));
  String128 text{};
  EXPECT_EQ(plugin->controller()->getParamStringByValue(4, 0.5, nullptr), kInvalidArgument);
  double out = 0;
  EXPECT_EQ(plugin->controller()->getParamValueByString(4, nullptr, out), kInvalidArgument);
  (void)text;
}

TEST_F(ParamsTest, NormalisedAndPlainValuesConvertThroughTheRange) {
  IEditController* c = plugin->controller();
  struct Case {
    ParamID id;
    double normalised;
    double plain;
  };
  const Case cases[] = {
      {0, 0.0, 0.0},      {0, 0.25, 25.0},     {0, 1.0, 100.0},   {8, 0.5, 0.0},
      {8, 0.0, -100.0},   {4, 1.0, 20000.0},   {4, 0.0, 20.0},    {2, 0.49, 0.0},
      {2, 0.5, 1.0},      {2, 1.0, 1.0},       {0, -3.0, 0.0},    {0, 7.0, 100.0},
      {0, std::nan(""), 0.0},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(c->normalizedParamToPlain(k.id, k.normalised), k.plain)
        << k.id << " at " << k.normalised;
  }
  EXPECT_EQ(c->plainParamToNormalized(2, 1.0), 1.0);
  EXPECT_EQ(c->plainParamToNormalized(2, 0.0), 0.0);
  EXPECT_EQ(c->plainParamToNormalized(0, 25.0), 0.25);
  EXPECT_EQ(c->plainParamToNormalized(0, 250.0), 1.0);
  EXPECT_EQ(c->normalizedParamToPlain(77, 0.5), 0.0) << "an unknown id";
  EXPECT_EQ(c->plainParamToNormalized(77, 0.5), 0.0);
}

TEST_F(ParamsTest, TheHostSetsValuesOfAnInactivePlugIn) {
  IEditController* c = plugin->controller();
  ASSERT_EQ(c->setParamNormalized(24, 0.25), kResultOk);
  EXPECT_EQ(plugin->plain(24), 25.0);
  ASSERT_EQ(c->setParamNormalized(3, 0.0), kResultOk);
  EXPECT_EQ(plugin->plain(3), 0.0);
  EXPECT_EQ(c->setParamNormalized(99, 0.5), kInvalidArgument);
  EXPECT_NE(plugin->saveState()->find("\nmix=25\n"), std::string::npos);
  // While active the values come through process, at their samples.
  ASSERT_EQ(plugin->setup(48000, 256), kResultOk);
  ASSERT_EQ(plugin->activate(), kResultOk);
  ASSERT_EQ(c->setParamNormalized(24, 1.0), kResultOk);
  EXPECT_EQ(plugin->plain(24), 25.0);
  EXPECT_TRUE(host.handler.edits.empty()) << "a value the host set is not reported back";
}

}  // namespace
}  // namespace vst3_test
