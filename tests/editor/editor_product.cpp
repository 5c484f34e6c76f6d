#include "tests/editor/editor_product.h"

#include <algorithm>
#include <array>

#include "kit/draw/draw_helpers.h"
#include "kit/draw/theme.h"
#include "kit/ui/controls/knob.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"

namespace editor_test {
namespace {

using kit::ParamInfo;
using kit::Unit;
using kit::ui::Key;
using kit::ui::Point;
using kit::ui::Rect;

constexpr std::array<ParamInfo, kParamCount> kTable{{
    {kAmount, "amount", "Amount", Unit::Percent, 0, 100, 50, {}, false, false,
     "How much of the effect is heard.", false, {}},
    {kFreq, "freq", "Frequency", Unit::Hertz, 20, 20000, 1000, {}, true, false,
     "Where the effect starts.", false, {}},
    {kSwitch, "switch", "Switch", Unit::Toggle, 0, 1, 0, {}, false, false, "On or off.", false, {}},
}};

constexpr const char* kFeatures[] = {"audio-effect", "stereo", nullptr};

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion, "test.editor", "Glint", "Velmo", "", "", "", "0.4",
    "A product for the editor window's tests", kFeatures};

const char* keyName(Key key) {
  switch (key) {
    case Key::Enter: return "enter";
    case Key::Tab: return "tab";
    case Key::Escape: return "escape";
    case Key::Backspace: return "backspace";
    case Key::Up: return "up";
    case Key::Down: return "down";
  }
  return "?";
}

// Wants the navigation keys from a click on it until Escape.
class KeyTaker final : public kit::ui::Widget {
 public:
  KeyTaker(Rect r, Record& record) : Widget(r), record_(record) {}
  void draw(vg::Context& ctx) override {
    kit::ui::drawButton(ctx, rect(), owning_ ? "Keys held" : "Take keys", owning_, hovered);
  }
  void mouseDown(Point, bool) override { owning_ = true; }
  bool ownsKeys() const override { return owning_; }
  void keyDown(Key key) override {
    record_.keys.emplace_back(keyName(key));
    if (key == Key::Escape) owning_ = false;
  }

 private:
  Record& record_;
  bool owning_ = false;
};

// Counts presses over the bottom-right corner; animates when asked to.
class Corner final : public kit::ui::Widget {
 public:
  Corner(Rect r, const Product& product, Record& record)
      : Widget(r), product_(product), record_(record) {}
  void draw(vg::Context&) override {}
  bool animating() const override { return product_.animating; }
  void mouseDown(Point, bool) override { ++record_.cornerPresses; }

 private:
  const Product& product_;
  Record& record_;
};

}  // namespace

const clapabi::PluginDescriptor& productDescriptor() { return kDescriptor; }

Product::Product(const clapabi::Host* host) : kit::Plugin(host, &kDescriptor, kTable) {}

void Product::process(const kit::ProcessContext& c) {
  std::copy_n(c.inLeft, c.frames, c.outLeft);
  std::copy_n(c.inRight, c.frames, c.outRight);
}

void Product::buildView(kit::ui::View& view) {
  ++record.builds;
  view.add<kit::ui::Knob>(*this, kAmount, kAmountKnob, false);
  view.add<kit::ui::Knob>(*this, kFreq, kFreqKnob, false);
  view.add<KeyTaker>(kKeyTaker, record);
  view.add<Corner>(Rect{view.width() - kCornerProbe, view.height() - kCornerProbe, kCornerProbe,
                        kCornerProbe},
                   *this, record);
}

}  // namespace editor_test
