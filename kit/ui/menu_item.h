// kit::ui::MenuItem: one row of a context menu, either the plug-in's own or
// one a host added. Submenus hold their rows as children.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kit::ui {

struct MenuItem {
  enum class Kind : std::uint32_t {
    Action = 0,
    Check = 1,
    Separator = 2,
    Title = 3,
    Submenu = 4,
  };

  Kind kind = Kind::Action;
  std::string label;  // empty for a separator
  bool enabled = true;
  bool checked = false;           // Check rows only
  std::function<void()> action;   // may be empty
  std::vector<MenuItem> children; // Submenu rows only

  static MenuItem Action(std::string label, std::function<void()> action, bool enabled = true) {
    return {Kind::Action, std::move(label), enabled, false, std::move(action), {}};
  }
  static MenuItem Check(std::string label, bool checked, std::function<void()> action,
                        bool enabled = true) {
    return {Kind::Check, std::move(label), enabled, checked, std::move(action), {}};
  }
  static MenuItem Separator() { return {Kind::Separator, {}, true, false, {}, {}}; }
  static MenuItem Title(std::string label) {
    return {Kind::Title, std::move(label), false, false, {}, {}};
  }
  static MenuItem Submenu(std::string label, std::vector<MenuItem> children,
                          bool enabled = true) {
    return {Kind::Submenu, std::move(label), enabled, false, {}, std::move(children)};
  }
};

}  // namespace kit::ui
