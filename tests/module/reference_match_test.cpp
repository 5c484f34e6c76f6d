// The built module against the literal model of the signal path: fed the
// same input and setting, they agree to within 1e-6 for every factory
// preset and for random settings, at 44.1 and 48 kHz, with and without HQ.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "kit/plugin/denormal_guard.h"
#include "tests/engine/reference_exciter.h"
#include "tests/module/built_module_suite.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"
#include "tools/host/run.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_table.h"

namespace {

constexpr std::uint32_t kBlock = 512;

struct Setting {
  std::string name;
  std::string state;  // "kit-state 1" text loaded before activation
};

std::vector<Setting> settings() {
  std::vector<Setting> out;
  for (const kit::FactoryPreset& p : vexa::factoryPresets())
    out.push_back({std::string(p.name), std::string(p.stateText)});
  std::mt19937 rng(2024);
  for (int i = 0; i < 6; ++i) {
    std::string text = "kit-state 1\n";
    for (const kit::ParamInfo& row : vexa::paramTable()) {
      if (row.key == "hq") continue;
      const double u = std::uniform_real_distribution<double>(0, 1)(rng);
      text += std::string(row.key) + "=" + std::to_string(row.fromNormalised(u)) + "\n";
    }
    out.push_back({"random " + std::to_string(i), text});
  }
  return out;
}

host::Signal noise(double rate) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> full(-1, 1);
  host::Signal s(2, std::vector<float>(static_cast<std::size_t>(rate * 0.3)));
  for (auto& ch : s)
    for (float& x : ch) x = full(rng);
  return s;
}

// The plug-ins of the whole program find no preset folder.
const test_support::NoPresetFolder kNoPresetFolder;

struct ReferenceMatch
    : module_test::BuiltModuleSuite<::testing::TestWithParam<std::tuple<double, bool>>> {};

TEST_P(ReferenceMatch, EverySettingAgreesWithTheModel) {
  const auto [rate, hq] = GetParam();
  const host::Signal input = noise(rate);
  for (const Setting& s : settings()) {
    host::Host host;
    std::string error;
    auto vexa = host::Instance::create(*module, host, "io.vmo.vexa", error);
    ASSERT_NE(vexa, nullptr) << error;
    ASSERT_TRUE(vexa->loadState(s.state + (hq ? "hq=1\n" : "hq=0\n"))) << s.name;
    reference::Params params{};
    for (std::uint32_t id = 0; id < params.size(); ++id) params[id] = *vexa->paramValue(id);
    ASSERT_TRUE(vexa->activate(rate, 1, kBlock));
    host::RunOptions options;
    options.blockSize = kBlock;
    const auto result = host::process(*vexa, input, {}, options);
    ASSERT_TRUE(result.ok);

    reference::Exciter model;
    host::Signal expected(2, std::vector<float>(input[0].size()));
    {
      // The model runs under the same floating-point state as the audio path.
      kit::DenormalGuard denormals;
      model.activate(rate, params);
      for (std::size_t at = 0; at < input[0].size(); at += kBlock) {
        const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, input[0].size() - at));
        model.process(&input[0][at], &input[1][at], &expected[0][at], &expected[1][at], n, params);
      }
    }
    double worst = 0;
    for (int ch = 0; ch < 2; ++ch)
      for (std::size_t i = 0; i < expected[0].size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(result.outputs[0][ch][i]) -
                                          static_cast<double>(expected[ch][i])));
    EXPECT_LE(worst, 1e-6) << s.name << " at " << rate << " Hz" << (hq ? " with HQ" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(RatesAndModes, ReferenceMatch,
                         ::testing::Combine(::testing::Values(44100.0, 48000.0),
                                            ::testing::Bool()));

}  // namespace
