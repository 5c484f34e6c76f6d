#include "tests/presetbar/editor_bench.h"

#include <algorithm>
#include <stdexcept>

#include "kit/draw/fonts_load.h"
#include "kit/ui/chrome.h"

namespace presetbar_test {

namespace fs = std::filesystem;

Bench::Bench(BenchOptions options)
    : presetsVariable_("KIT_PRESETS", folder_.path().string()),
      product(host.clap(), options.random, options.presets),
      view(options.width, options.height),
      measuring_(vg::Context::createWithoutGpu(vg::kAntialias)) {
  kit::ui::loadFonts(*measuring_);
  kit::ui::buildChrome(product, view, state);
}

Bench::~Bench() = default;

void Bench::rebuild(float width, float height) {
  view.relayout(width, height);
  kit::ui::buildChrome(product, view, state);
}

void Bench::click(kit::ui::Point p) {
  view.pointerMove(p, false);
  view.pointerDown(p, false, false);
  view.pointerUp();
}

void Bench::move(kit::ui::Point p) { view.pointerMove(p, false); }

void Bench::frame(double dt) {
  measuring_->beginFrame(view.width(), view.height(), 1);
  view.draw(*measuring_, dt);
  measuring_->endFrame();
}

fs::path Bench::userFolder() const { return folder_.path() / std::string(kPluginId); }

void Bench::writeUserFile(std::string_view name, std::string_view text) {
  fs::create_directories(userFolder());
  test_support::writeFile(userFolder() / (std::string(name) + ".txt"), text);
}

std::vector<std::string> Bench::userFiles() const {
  std::vector<std::string> names;
  for (const std::string& n : test_support::folderNames(userFolder()))
    if (n.size() > 4 && n.ends_with(".txt")) names.push_back(n.substr(0, n.size() - 4));
  return names;
}

namespace {

template <class W>
W& find(const kit::ui::View& view) {
  for (const auto& w : view.widgets())
    if (auto* found = dynamic_cast<W*>(w.get())) return *found;
  throw std::logic_error("the widget was not built");
}

}  // namespace

kit::ui::PresetBar& Bench::bar() const { return find<kit::ui::PresetBar>(view); }
kit::ui::PresetBrowser& Bench::browser() const { return find<kit::ui::PresetBrowser>(view); }

}  // namespace presetbar_test
