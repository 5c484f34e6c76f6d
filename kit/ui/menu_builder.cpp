#include "kit/ui/menu_builder.h"

#include <string>
#include <utility>

namespace kit::ui {
namespace {

// A host may hand over a row without a text; it shows as an empty row.
std::string textOf(const char* s) { return s ? std::string(s) : std::string(); }

MenuBuilder& of(const clapabi::ContextMenuBuilder* b) { return *static_cast<MenuBuilder*>(b->ctx); }

bool addItemCallback(const clapabi::ContextMenuBuilder* b, std::uint32_t kind, const void* data) {
  return b && b->ctx && of(b).addItem(kind, data);
}

bool supportsCallback(const clapabi::ContextMenuBuilder* b, std::uint32_t kind) {
  return b && b->ctx && MenuBuilder::supports(kind);
}

void performOnHost(const clapabi::Host* host, const clapabi::HostContextMenu* menu,
                   std::uint32_t paramId, clapabi::Id actionId) {
  if (!menu || !menu->perform) return;
  const clapabi::ContextMenuTarget target{clapabi::kContextMenuTargetParam, paramId};
  menu->perform(host, &target, actionId);
}

}  // namespace

MenuBuilder::MenuBuilder(const clapabi::Host* host, const clapabi::HostContextMenu* menu,
                         std::uint32_t paramId)
    : host_(host), menu_(menu), paramId_(paramId) {
  open_.push_back(&root_);
  clap_.ctx = this;
  clap_.addItem = addItemCallback;
  clap_.supports = supportsCallback;
}

bool MenuBuilder::populate() {
  if (!menu_ || !menu_->populate) return false;
  const clapabi::ContextMenuTarget target{clapabi::kContextMenuTargetParam, paramId_};
  return menu_->populate(host_, &target, &clap_);
}

void MenuBuilder::perform(clapabi::Id actionId) const {
  performOnHost(host_, menu_, paramId_, actionId);
}

MenuItem MenuBuilder::hostAction(const char* label, bool checkRow, bool checked, bool enabled,
                                 clapabi::Id actionId) const {
  // The row outlives this builder, so its action keeps copies, not `this`.
  auto action = [host = host_, menu = menu_, param = paramId_, actionId] {
    performOnHost(host, menu, param, actionId);
  };
  return checkRow ? MenuItem::Check(textOf(label), checked, action, enabled)
                  : MenuItem::Action(textOf(label), action, enabled);
}

bool MenuBuilder::addItem(std::uint32_t kind, const void* data) {
  switch (kind) {
    case clapabi::kContextMenuEntry: {
      if (!data) return false;
      const auto& e = *static_cast<const clapabi::ContextMenuEntry*>(data);
      current().push_back(hostAction(e.label, false, false, e.isEnabled, e.actionId));
      return true;
    }
    case clapabi::kContextMenuCheckEntry: {
      if (!data) return false;
      const auto& e = *static_cast<const clapabi::ContextMenuCheckEntry*>(data);
      current().push_back(hostAction(e.label, true, e.isChecked, e.isEnabled, e.actionId));
      return true;
    }
    case clapabi::kContextMenuSeparator:
      current().push_back(MenuItem::Separator());
      return true;
    case clapabi::kContextMenuBeginSubmenu: {
      if (!data) return false;
      const auto& s = *static_cast<const clapabi::ContextMenuSubmenu*>(data);
      std::vector<MenuItem>& list = current();
      list.push_back(MenuItem::Submenu(textOf(s.label), {}, s.isEnabled));
      open_.push_back(&list.back().children);
      return true;
    }
    case clapabi::kContextMenuEndSubmenu:
      // An end without a matching begin never leaves the root list.
      if (open_.size() > 1) open_.pop_back();
      return true;
    case clapabi::kContextMenuTitle: {
      if (!data) return false;
      const auto& t = *static_cast<const clapabi::ContextMenuItemTitle*>(data);
      current().push_back(MenuItem::Title(textOf(t.title)));
      return true;
    }
    default:
      return false;
  }
}

std::vector<MenuItem> MenuBuilder::takeItems() {
  std::vector<MenuItem> items = std::move(root_);
  root_.clear();
  open_.assign(1, &root_);
  return items;
}

}  // namespace kit::ui
