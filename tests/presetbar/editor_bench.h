// What the preset bar and browser tests stand on: a plug-in whose preset
// folder is a private temporary folder, the root View with the framework's
// widgets built as the window builds them, the browser state the window
// would keep, and input as the window hands it to the View.
#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/presets/browser_state.h"
#include "kit/ui/presets/preset_bar.h"
#include "kit/ui/presets/preset_browser.h"
#include "kit/ui/view.h"
#include "platform/vg/vg.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tests/presetbar/bar_product.h"
#include "tools/host/host.h"

namespace presetbar_test {

struct BenchOptions {
  bool random = true;
  std::span<const kit::FactoryPreset> presets = defaultPresets();
  float width = 1200, height = 640;
};

class Bench {
 public:
  explicit Bench(BenchOptions options = {});
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Drops every widget and builds them again, as a resize does.
  void rebuild(float width, float height);

  // ---- input, as the window passes it on
  void click(kit::ui::Point p);
  void move(kit::ui::Point p);
  void type(std::string_view text) { view.textInput(text); }
  void key(kit::ui::Key k) { view.keyPress(k); }
  void wheel(kit::ui::Point p, float delta) { view.scroll(p, delta, false); }
  // One frame through a drawing context that measures but draws nowhere:
  // every widget advances by dt seconds and draws, so the browser lays out
  // its chips.
  void frame(double dt = 1.0 / 60);

  // ---- the product's preset folder
  std::filesystem::path userFolder() const;
  void writeUserFile(std::string_view name, std::string_view text);
  std::vector<std::string> userFiles() const;  // names of the ".txt" files, sorted

  kit::ui::PresetBar& bar() const;
  kit::ui::PresetBrowser& browser() const;

 private:
  test_support::TempFolder folder_;
  test_support::ScopedEnv presetsVariable_;

 public:
  host::Host host;
  BarProduct product;
  kit::ui::BrowserState state;
  kit::ui::View view;

 private:
  std::unique_ptr<vg::Context> measuring_;
};

// Centre of a rectangle, for clicks.
inline kit::ui::Point centre(kit::ui::Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace presetbar_test
