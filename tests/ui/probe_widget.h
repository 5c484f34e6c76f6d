// A widget for the View's tests: it writes every call it gets into a shared
// log as "<name> <call>", and its answers (interactive, help, entry box,
// key ownership, ...) are set by the test.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/view.h"
#include "kit/ui/widget.h"

namespace ui_test {

using kit::ui::EntryRules;
using kit::ui::Help;
using kit::ui::Key;
using kit::ui::Point;
using kit::ui::Rect;

using Log = std::vector<std::string>;

inline std::string at(Point p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%g,%g", static_cast<double>(p.x), static_cast<double>(p.y));
  return buf;
}

struct Probe : kit::ui::Widget {
  Probe(std::string n, Rect r, Log& l) : Widget(r), name(std::move(n)), log(l) {}
  ~Probe() override { record("destroyed"); }

  void record(const std::string& s) { log.push_back(name + " " + s); }

  void draw(vg::Context&) override {}
  void advance(double) override {}
  bool animating() const override { return isAnimating; }
  bool interactive() const override { return isInteractive; }
  std::optional<std::uint32_t> paramAt() const override { return param; }
  std::optional<Help> describe() const override { return help; }
  void mouseDown(Point p, bool fine) override { record("down " + at(p) + (fine ? " fine" : "")); }
  void drag(Point p, bool fine) override { record("drag " + at(p) + (fine ? " fine" : "")); }
  void mouseUp() override { record("up"); }
  void doubleClick() override { record("double"); }
  void wheel(float delta, bool fine) override {
    record("wheel " + std::to_string(static_cast<int>(delta)) + (fine ? " fine" : ""));
  }
  void hover(Point p) override { record("hover " + at(p)); }
  bool entryAt(Point p) const override { return entryBox && entryBox->contains(p); }
  std::string entryText() const override { return initialText; }
  EntryRules entryRules() const override { return rules; }
  void commitEntry(std::string_view text) override { record("commit '" + std::string(text) + "'"); }
  bool ownsKeys() const override { return keys; }
  void keyDown(Key key) override { record("key " + std::to_string(static_cast<int>(key))); }
  bool takesDoubleClick(Point p) const override { return doubleBox && doubleBox->contains(p); }

  std::string name;
  Log& log;
  bool isInteractive = true;
  bool isAnimating = false;
  bool keys = false;
  std::optional<std::uint32_t> param;
  std::optional<Help> help;
  std::optional<Rect> entryBox;   // where a double click starts typing
  std::optional<Rect> doubleBox;  // where a double click means something of its own
  std::string initialText = "1.00 kHz";
  EntryRules rules;
};

// A view with a shared log and a helper to add probes.
struct ViewFixture {
  Log log;  // before the view: widgets write into it when they go
  kit::ui::View view{400, 300};

  Probe& probe(std::string name, Rect r) { return view.add<Probe>(std::move(name), r, log); }
  // The log since the last call.
  Log take() {
    Log out;
    out.swap(log);
    return out;
  }
};

}  // namespace ui_test
