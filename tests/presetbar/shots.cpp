#include "tests/presetbar/shots.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/draw/theme.h"
#include "kit/shot/png_file.h"
#include "kit/ui/chrome.h"
#include "kit/ui/presets/browser_state.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/presets/preset_browser.h"
#include "kit/ui/view.h"
#include "tests/controls/gl_canvas.h"
#include "tests/support/scoped_env.h"
#include "tools/host/host.h"
#include "vexa/tables/mark.h"
#include "vexa/vexa.h"

namespace presetbar_test {
namespace {

namespace fs = std::filesystem;
using kit::ui::Key;
using kit::ui::Point;
using kit::ui::Rect;

constexpr float kWidth = 1200, kHeight = 640;

bool writePng(const fs::path& file, const ui_test::Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ui_test::Rgba p = canvas.at(x, y);
      std::uint8_t* out = rgba.data() + (static_cast<std::size_t>(y) * w + x) * 4;
      out[0] = static_cast<std::uint8_t>(p.r);
      out[1] = static_cast<std::uint8_t>(p.g);
      out[2] = static_cast<std::uint8_t>(p.b);
      out[3] = 255;
    }
  return kit::shot::writePng(file.string(), rgba, w, h);
}

Point centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// The product with its theme and mark, as its module sets them up, and the
// editor's widgets around it.
struct Scene {
  explicit Scene(const fs::path& presets)
      : presetsVariable("KIT_PRESETS", presets.string()), product(host.clap()) {
    product.setThemeName("caldo");
    product.setMark(vexa::mark());
    kit::ui::buildChrome(product, view, state);
  }
  kit::ui::PresetBar& bar() { return *dynamic_cast<kit::ui::PresetBar*>(view.widgets()[1].get()); }
  kit::ui::PresetBrowser& browser() {
    return *dynamic_cast<kit::ui::PresetBrowser*>(view.widgets().back().get());
  }
  void click(Point p) {
    view.pointerMove(p, false);
    view.pointerDown(p, false, false);
    view.pointerUp();
  }
  // A preset row's rectangle as the browser last laid it out.
  std::optional<Rect> row(std::string_view name) {
    const auto rows = browser().rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].entry && rows[i].entry->name == name)
        return browser().grid().rowRect(i, state.scroll);
    return std::nullopt;
  }

  test_support::ScopedEnv presetsVariable;
  host::Host host;
  vexa::Vexa product;
  kit::ui::BrowserState state;
  kit::ui::View view{kWidth, kHeight};
};

}  // namespace

std::vector<fs::path> renderShots(const fs::path& folder) {
  // The header at twice the size, where the bar's details show. Each canvas
  // has a GL context of its own, so the whole editor's comes after it.
  auto strip = ui_test::Canvas::open(static_cast<int>(kWidth * 2), 48 * 2);
  if (!strip) return {};

  Scene scene(folder / "presets");
  kit::Plugin& p = scene.product;
  // A few user presets and favourites, as a user would have them.
  for (const auto& [from, name] : {std::pair{"Round Bass", "Bass Glue"},
                                   std::pair{"Bright Keys", "Lead Sheen"},
                                   std::pair{"Vocal Presence", "My Vocal Air"},
                                   std::pair{"Drum Snap", "Snare Crack"},
                                   std::pair{"Soft Pad", "Wide Pad"}}) {
    p.loadPreset(from);
    p.saveUserPreset(name);
  }
  for (const char* name : {"Glass", "Tape Glow", "Kick Click", "Lead Sheen"})
    p.presetStore().setFavourite(name, true);

  const kit::ui::Theme* previous = kit::ui::currentTheme;
  kit::ui::currentTheme = &kit::ui::findTheme(p.themeName());
  std::vector<fs::path> written;
  bool ok = true;
  const auto shoot = [&](ui_test::Canvas& canvas, float ratio, const char* file) {
    canvas.draw([&](vg::Context& ctx) { scene.view.draw(ctx, 1.0 / 60); }, ratio);
    const fs::path path = folder / file;
    if (writePng(path, canvas))
      written.push_back(path);
    else
      ok = false;
  };

  // The bar with a factory preset, the pointer on Save.
  p.loadPreset("Glass");
  scene.view.pointerMove(centre(scene.bar().layout().save), false);
  shoot(*strip, 2, "bar.png");

  // Naming a preset: the entry runs in the name box.
  scene.click(centre(scene.bar().layout().save));
  scene.view.textInput("Lead, bright");
  shoot(*strip, 2, "bar-entry.png");
  scene.view.keyPress(Key::Escape);

  // Slot B plays after a Dice: no preset, B lit, Copy the other way.
  p.toggleAB();
  p.diceSetting();
  scene.view.pointerMove({100, 300}, false);
  shoot(*strip, 2, "bar-dice-b.png");
  p.toggleAB();
  strip.reset();

  auto full = ui_test::Canvas::open(static_cast<int>(kWidth), static_cast<int>(kHeight));
  if (!full) {
    kit::ui::currentTheme = previous;
    return {};
  }

  // The browser with a search being typed.
  p.loadPreset("Tape Glow");
  scene.click(centre(scene.bar().layout().name));
  shoot(*full, 1, "browser.png");
  scene.click(centre(scene.browser().searchBox()));
  scene.view.textInput("sn");
  if (auto r = scene.row("Snarl")) scene.view.pointerMove({r->x + 80, r->y + 12}, false);
  shoot(*full, 1, "browser-search.png");
  scene.view.keyPress(Key::Enter);
  scene.click(centre(scene.browser().searchBox()));
  scene.view.keyPress(Key::Backspace);
  scene.view.keyPress(Key::Enter);

  // Only the favourites.
  for (const kit::ui::Chip& chip : scene.browser().chips)
    if (chip.favourites) scene.click(centre(chip.rect));
  shoot(*full, 1, "browser-favourites.png");
  for (const kit::ui::Chip& chip : scene.browser().chips)
    if (chip.favourites) scene.click(centre(chip.rect));

  // All presets with the user's own, one of them playing, the pointer on a
  // row's star.
  p.loadPreset("Lead Sheen");
  if (auto r = scene.row("Snare Crack")) scene.view.pointerMove({r->x + 12, r->y + 12}, false);
  shoot(*full, 1, "browser-user.png");

  // Nothing found among the user's presets: "Tape Glow" is a factory one.
  for (const kit::ui::Chip& chip : scene.browser().chips)
    if (chip.value == "User") scene.click(centre(chip.rect));
  scene.click(centre(scene.browser().searchBox()));
  scene.view.textInput("glow");
  scene.view.keyPress(Key::Enter);
  scene.view.pointerMove({600, 400}, false);
  shoot(*full, 1, "browser-none.png");

  kit::ui::currentTheme = previous;
  if (!ok) return {};
  return written;
}

}  // namespace presetbar_test
