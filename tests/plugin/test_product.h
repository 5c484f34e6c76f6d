// A small product on the framework for tests of kit::Plugin: a few
// parameters of different units, a latency switch, extra texts, factory
// presets, an editor stand-in, and a record of every segment it processed.
#pragma once

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "kit/plugin/plugin.h"

namespace testing_product {

enum : std::uint32_t {
  kGain = 0,     // Decibel -24..24
  kFreq = 1,     // Hertz 20..20000, logarithmic
  kSwitch = 2,   // Toggle, default off; on means 12 samples of latency
  kMode = 3,     // Choice "Soft", "Hard", "Fold"
  kDepth = 4,    // Percent 0..100, default 50
  kParamCount = 5,
};

struct Segment {
  std::ptrdiff_t offset = 0;  // of out left from the block's out left
  std::uint32_t frames = 0;
  double gain = 0;            // the kGain value the segment saw
  kit::TransportInfo transport;
  std::vector<kit::NoteEvent> notes;
  bool inPlace = false;
  bool hasSidechain = false;
  bool sidechainMono = false;
  unsigned mxcsr = 0;
};

// A stand-in for the editor: remembers what the core asked of it.
struct FakeEditor final : kit::Editor {
  std::uint32_t width = 800, height = 400;
  std::uint32_t minWidth = 600, minHeight = 300;
  double scale = 1;
  std::uintptr_t parent = 0;
  int shows = 0, hides = 0, ticks = 0, setSizes = 0;
  bool attach(std::uintptr_t p) override {
    parent = p;
    return p != 0;
  }
  void show() override { ++shows; }
  void hide() override { ++hides; }
  std::uint32_t widthPx() const override { return width; }
  std::uint32_t heightPx() const override { return height; }
  void adjustSize(std::uint32_t& w, std::uint32_t& h) const override {
    w = std::max(w, minWidth);
    h = std::max(h, minHeight);
  }
  bool setSize(std::uint32_t w, std::uint32_t h) override {
    std::uint32_t aw = w, ah = h;
    adjustSize(aw, ah);
    if (aw != w || ah != h) return false;
    width = w;
    height = h;
    ++setSizes;
    return true;
  }
  void setScale(double zoom) override {
    scale = zoom;
    width = static_cast<std::uint32_t>(800 * zoom);
    height = static_cast<std::uint32_t>(400 * zoom);
  }
  void tick() override { ++ticks; }
};

class Product final : public kit::Plugin {
 public:
  explicit Product(const clapabi::Host* host, kit::PluginKind kind = kit::PluginKind::Effect,
                   bool sidechain = false);

  void activate(double sampleRate) override { activatedAt.push_back(sampleRate); }
  void reset() override { ++resets; }
  void process(const kit::ProcessContext& c) override;
  kit::Size defaultSize() const override { return {800, 400}; }
  void buildView(kit::ui::View&) override {}
  bool resizable() const override { return true; }
  kit::Size minimumSize() const override { return {600, 300}; }
  std::uint32_t latency() const override { return params().value(kSwitch) > 0.5 ? 12 : 0; }
  bool hasSidechain() const override { return sidechain_; }
  void writeExtraText(std::vector<kit::TextEntry>& texts) const override {
    if (!extraText.empty()) texts.push_back({"product.notes", extraText});
  }
  void readExtraText(const std::vector<kit::TextEntry>& texts) override {
    if (failReads) throw std::runtime_error("the product cannot read its texts");
    for (const auto& t : texts)
      if (t.key == "product.notes") extraText = t.value;
    ++extraReads;
  }
  void writeExtraNumbers(std::vector<kit::NumberEntry>& numbers) const override {
    numbers.insert(numbers.end(), extraNumbers.begin(), extraNumbers.end());
  }
  // A product whose own reading fails, after the framework staged the load.
  void readExtraNumbers(const std::vector<kit::NumberEntry>&) override {
    if (failReads) throw std::runtime_error("the product cannot read its numbers");
  }
  std::span<const kit::FactoryPreset> factoryPresets() const override;
  bool offersRandom() const override { return true; }
  // Always a new depth: a roll that kept the setting would record no step,
  // and a test undoing it would undo what came before.
  void dice(std::uint32_t seed) override {
    performEdit(kDepth, std::fmod(params().value(kDepth) + 1 + seed % 100, 101));
  }
  void mutate(std::uint32_t) override { performEdit(kDepth, params().value(kDepth) + 1); }

  // Where the last block's out left started, to turn pointers into offsets.
  const float* blockOut = nullptr;
  std::vector<Segment> segments;
  std::vector<double> activatedAt;
  int resets = 0;
  std::string extraText;
  int extraReads = 0;
  std::vector<kit::NumberEntry> extraNumbers;
  bool failReads = false;
  FakeEditor* lastEditor = nullptr;

 private:
  bool sidechain_;
};

// Installs the stand-in editor as the product's editor.
void useFakeEditor(Product& product);

}  // namespace testing_product
