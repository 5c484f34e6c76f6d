#include "tests/controls/ui_product.h"

#include <array>

namespace ui_test {
namespace {

using kit::ParamInfo;
using kit::Unit;

constexpr std::string_view kModes[] = {"Soft", "Hard", "Fold"};

constexpr std::array<ParamInfo, kParamCount> kTable{{
    {kAmount, "amount", "Amount", Unit::Percent, 0, 100, 50, {}, false, false, "How much is added.", false, {}},
    {kPan, "pan", "Pan", Unit::Pan, -100, 100, 0, {}, false, false, "Where it sits.", false, {}},
    {kGain, "gain", "Gain", Unit::Decibel, -12, 12, 0, {}, false, false, "Level.", false, {}},
    {kTrim, "trim", "Trim", Unit::Decibel, -12, 6, 0, {}, false, false, "Output trim.", false, {}},
    {kSpread, "spread", "Spread", Unit::Plain, 0, 1, 0.5, {}, false, false, "Stereo spread.", false, {}},
    {kFreeze, "freeze", "Freeze", Unit::Toggle, 0, 1, 0, {}, false, false, "Holds the picture.", false, {}},
    {kHq, "hq", "HQ", Unit::Toggle, 0, 1, 1, {}, false, false, "Oversampling.", false, {}},
    {kMode, "mode", "Mode", Unit::Choice, 0, 2, 0, kModes, false, false, "Curve.", false, {}},
}};

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.controls", "Sparkle", "Velmo", "", "", "", "0.1", "A test product",
    nullptr};

}  // namespace

Product::Product(const clapabi::Host* host) : kit::Plugin(host, &kDescriptor, kTable) {}

ParamInfo Product::displayParam(const ParamInfo& row) const {
  if (row.id != kSpread) return row;
  ParamInfo shown = row;
  shown.unit = Unit::Decibel;
  shown.min = -12;
  shown.max = 12;
  return shown;
}

std::vector<test_support::HostEvent> drainHostEvents(kit::Plugin& plugin) {
  host::OutputEventList list;
  plugin.hostParamsFlush(nullptr, list.clap());
  return test_support::paramEvents(list);
}

}  // namespace ui_test
