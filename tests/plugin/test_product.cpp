#include "tests/plugin/test_product.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace testing_product {
namespace {

using kit::ParamInfo;
using kit::Unit;

constexpr std::string_view kModeLabels[] = {"Soft", "Hard", "Fold"};

std::array<ParamInfo, kParamCount> makeTable() {
  std::array<ParamInfo, kParamCount> t{};
  t[kGain] = {kGain, "gain", "Gain", Unit::Decibel, -24, 24, 0, {}, false, false, "", false, {}};
  t[kFreq] = {kFreq, "freq", "Frequency", Unit::Hertz, 20, 20000, 1000, {}, true, false, "", false, {}};
  t[kSwitch] = {kSwitch, "switch", "Switch", Unit::Toggle, 0, 1, 0, {}, false, false, "", false, {}};
  t[kMode] = {kMode, "mode", "Mode", Unit::Choice, 0, 2, 0, kModeLabels, false, false, "", false, {}};
  t[kDepth] = {kDepth, "depth", "Depth", Unit::Percent, 0, 100, 50, {}, false, false, "", false, {}};
  return t;
}

const std::array<ParamInfo, kParamCount> kTable = makeTable();

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.product", "Product", "Velmo", "", "", "", "0.1", "A test product",
    nullptr};

constexpr kit::FactoryPreset kPresets[] = {
    {"Loud", "Tests", "kit-state 1\ngain=12\n"},
    {"Twice", "Tests", "kit-state 1\ngain=3\n"},
    {"Twice", "Tests", "kit-state 1\ngain=6\n"},
    {"Broken", "Tests", "not a state\n"},
};

std::unique_ptr<kit::Editor> makeFakeEditor(kit::Plugin& plugin, double zoom) {
  auto editor = std::make_unique<FakeEditor>();
  editor->setScale(zoom);
  static_cast<Product&>(plugin).lastEditor = editor.get();
  return editor;
}

}  // namespace

Product::Product(const clapabi::Host* host, kit::PluginKind kind, bool sidechain)
    : kit::Plugin(host, &kDescriptor, kTable), sidechain_(sidechain) {
  setKind(kind);
}

std::span<const kit::FactoryPreset> Product::factoryPresets() const { return kPresets; }

void Product::process(const kit::ProcessContext& c) {
  Segment s;
  s.offset = blockOut ? c.outLeft - blockOut : 0;
  s.frames = c.frames;
  s.gain = params().value(kGain);
  s.transport = c.transport;
  s.notes.assign(c.notes, c.notes + c.noteCount);
  s.inPlace = c.inLeft == c.outLeft;
  s.hasSidechain = c.sidechainLeft != nullptr;
  s.sidechainMono = c.sidechainLeft && c.sidechainLeft == c.sidechainRight;
#if defined(__x86_64__)
  s.mxcsr = _mm_getcsr();
#endif
  segments.push_back(std::move(s));
  for (std::uint32_t i = 0; i < c.frames; ++i) {
    c.outLeft[i] = c.inLeft[i] * 2;
    c.outRight[i] = c.inRight[i] * 2;
  }
}

void useFakeEditor(Product& product) { product.setEditorFactory(makeFakeEditor); }

}  // namespace testing_product
