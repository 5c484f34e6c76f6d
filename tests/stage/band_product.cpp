#include "tests/stage/band_product.h"

#include <array>

#include "tests/support/scoped_env.h"

namespace stagetest {
namespace {

using kit::ParamInfo;
using kit::Unit;

std::array<ParamInfo, kParamCount> makeTable() {
  std::array<ParamInfo, kParamCount> t{};
  t[kBand1On] = {kBand1On, "band1_on", "Band 1", Unit::Toggle, 0, 1, 1, {}, false, false, "", false, {}};
  t[kBand1Low] = {kBand1Low, "band1_low", "Low 1", Unit::Hertz, 20, 20000, 100, {}, true, false, "", false, {}};
  t[kBand1High] = {kBand1High, "band1_high", "High 1", Unit::Hertz, 20, 20000, 1000, {}, true, false, "", false, {}};
  t[kBand2On] = {kBand2On, "band2_on", "Band 2", Unit::Toggle, 0, 1, 1, {}, false, false, "", false, {}};
  t[kBand2Low] = {kBand2Low, "band2_low", "Low 2", Unit::Hertz, 20, 20000, 2000, {}, true, false, "", false, {}};
  t[kBand2High] = {kBand2High, "band2_high", "High 2", Unit::Hertz, 200, 5000, 4000, {}, true, false, "", false, {}};
  return t;
}

const std::array<ParamInfo, kParamCount> kTable = makeTable();

// The plug-in reads its favourites at construction: point its preset folder
// nowhere for the whole test program, so no user's folder is read.
const test_support::NoPresetFolder kNoPresetFolder;

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.bands", "Bands", "Velmo", "", "", "", "0.1", "Two bands", nullptr};

}  // namespace

BandProduct::BandProduct(const clapabi::Host* host) : kit::Plugin(host, &kDescriptor, kTable) {}

}  // namespace stagetest
