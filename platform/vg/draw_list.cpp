#include "platform/vg/draw_list.h"

namespace vg::detail {

void DrawList::clear() {
  vertices_.clear();
  indices_.clear();
  records_.clear();
  calls_.clear();
}

std::uint32_t DrawList::addRecord(const PaintRecord& r) {
  if (!records_.empty() && records_.back() == r) return static_cast<std::uint32_t>(records_.size() - 1);
  records_.push_back(r);
  return static_cast<std::uint32_t>(records_.size() - 1);
}

void DrawList::add(const DrawCall& call) {
  if (call.count == 0 && call.fringeCount == 0) return;
  if (call.type == CallType::Triangles && !calls_.empty()) {
    DrawCall& last = calls_.back();
    if (last.type == CallType::Triangles && last.shading == call.shading &&
        last.image == call.image && last.blend == call.blend && last.scissor == call.scissor &&
        last.first + last.count == call.first) {
      last.count += call.count;
      return;
    }
  }
  calls_.push_back(call);
}

}  // namespace vg::detail
