#include "tests/ui/ui_product.h"

#include <array>

namespace ui_test {
namespace {

using kit::ParamInfo;
using kit::Unit;

constexpr std::array<ParamInfo, 3> kTable{{
    {kLevel, "level", "Level", Unit::Decibel, -24, 24, 0, {}, false, false, "How loud.", false, {}},
    {kFreq, "freq", "Frequency", Unit::Hertz, 20, 20000, 1000, {}, true, false, "Where.", false, {}},
    {kSwitch, "switch", "Switch", Unit::Toggle, 0, 1, 0, {}, false, false, "On or off.", false, {}},
}};

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.ui-product", "Probe", "Velmo", "", "", "", "0.3",
    "A product for the editor tests", nullptr};

}  // namespace

UiProduct::UiProduct(const clapabi::Host* host) : kit::Plugin(host, &kDescriptor, kTable) {}

}  // namespace ui_test
