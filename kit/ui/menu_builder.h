// Collects the rows a host adds to a parameter's context menu during one
// call of the host's populate. The host sees a CLAP context-menu builder;
// each row it adds becomes a kit::ui::MenuItem, and the rows of a submenu go
// into that submenu's children until the host ends it.
#pragma once

#include <cstdint>
#include <vector>

#include <clapabi/clapabi.h>

#include "kit/ui/menu_item.h"

namespace kit::ui {

class MenuBuilder {
 public:
  // menu is the host's context-menu interface; both pointers must outlive
  // the rows collected here, whose actions call the host back.
  MenuBuilder(const clapabi::Host* host, const clapabi::HostContextMenu* menu,
              std::uint32_t paramId);
  // The builder record points at this object, which therefore stays put.
  MenuBuilder(const MenuBuilder&) = delete;
  MenuBuilder& operator=(const MenuBuilder&) = delete;

  // The record handed to the host's populate.
  const clapabi::ContextMenuBuilder* clap() const { return &clap_; }

  // Asks the host to add its rows for the parameter; the host's answer.
  bool populate();

  // One row from the host. False for kinds we do not know and for rows
  // whose data record is missing; true for everything accepted.
  bool addItem(std::uint32_t kind, const void* data);
  // All six CLAP item kinds are accepted.
  static bool supports(std::uint32_t kind) { return kind < 6; }

  // Runs the host's action for an action id on this parameter.
  void perform(clapabi::Id actionId) const;

  const std::vector<MenuItem>& items() const { return root_; }
  std::vector<MenuItem> takeItems();

 private:
  std::vector<MenuItem>& current() { return *open_.back(); }
  MenuItem hostAction(const char* label, bool checkRow, bool checked, bool enabled,
                      clapabi::Id actionId) const;

  const clapabi::Host* host_;
  const clapabi::HostContextMenu* menu_;
  std::uint32_t paramId_;
  std::vector<MenuItem> root_;
  // The lists being filled, the root at the bottom. Only the top list ever
  // grows, so the pointers below it stay valid.
  std::vector<std::vector<MenuItem>*> open_;
  clapabi::ContextMenuBuilder clap_{};
};

}  // namespace kit::ui
