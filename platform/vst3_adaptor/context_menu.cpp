#include "platform/vst3_adaptor/context_menu.h"

#include <string>

#include "vst3abi/utf16.h"

namespace vst3adaptor {

using namespace vst3abi;

void ContextMenuBridge::clear() {
  rows_.clear();
  if (menu_) menu_->release();
  menu_ = nullptr;
}

bool ContextMenuBridge::populate(IComponentHandler* handler, IPlugView* view,
                                 const clapabi::ContextMenuTarget* target,
                                 const clapabi::ContextMenuBuilder* builder) {
  clear();
  if (!handler || !target || !builder || !builder->addItem) return false;
  IComponentHandler3* handler3 = queryAs<IComponentHandler3>(handler);
  if (!handler3) return false;
  const ParamID id = target->id;
  const bool forParam = target->kind == clapabi::kContextMenuTargetParam;
  menu_ = handler3->createContextMenu(view, forParam ? &id : nullptr);
  handler3->release();
  if (!menu_) return false;
  target_ = *target;

  const auto supports = [&](std::uint32_t kind) {
    return !builder->supports || builder->supports(builder, kind);
  };
  const int32 count = menu_->getItemCount();
  for (int32 i = 0; i < count; ++i) {
    IContextMenuItem item{};
    IContextMenuTarget* rowTarget = nullptr;
    if (menu_->getItem(i, item, &rowTarget) != kResultOk) continue;
    const std::string label = utf8FromUtf16(item.name);
    const bool enabled = !(item.flags & IContextMenuItem::kIsDisabled);
    const auto action = static_cast<clapabi::Id>(rows_.size());
    if ((item.flags & IContextMenuItem::kIsGroupStart) == IContextMenuItem::kIsGroupStart) {
      const clapabi::ContextMenuSubmenu sub{label.c_str(), true};
      if (supports(clapabi::kContextMenuBeginSubmenu))
        builder->addItem(builder, clapabi::kContextMenuBeginSubmenu, &sub);
    } else if ((item.flags & IContextMenuItem::kIsGroupEnd) == IContextMenuItem::kIsGroupEnd) {
      if (supports(clapabi::kContextMenuEndSubmenu))
        builder->addItem(builder, clapabi::kContextMenuEndSubmenu, nullptr);
    } else if (item.flags & IContextMenuItem::kIsSeparator) {
      if (supports(clapabi::kContextMenuSeparator))
        builder->addItem(builder, clapabi::kContextMenuSeparator, nullptr);
    } else if ((item.flags & IContextMenuItem::kIsChecked) &&
               supports(clapabi::kContextMenuCheckEntry)) {
      rows_.push_back({item.tag, rowTarget});
      const clapabi::ContextMenuCheckEntry entry{label.c_str(), enabled, true, action};
      builder->addItem(builder, clapabi::kContextMenuCheckEntry, &entry);
    } else if (supports(clapabi::kContextMenuEntry)) {
      rows_.push_back({item.tag, rowTarget});
      const clapabi::ContextMenuEntry entry{label.c_str(), enabled, action};
      builder->addItem(builder, clapabi::kContextMenuEntry, &entry);
    }
  }
  return true;
}

bool ContextMenuBridge::perform(const clapabi::ContextMenuTarget* target, clapabi::Id action) {
  if (!menu_ || !target || target->kind != target_.kind || target->id != target_.id) return false;
  if (action >= rows_.size() || !rows_[action].target) return false;
  return rows_[action].target->executeMenuItem(rows_[action].tag) == kResultOk;
}

}  // namespace vst3adaptor
