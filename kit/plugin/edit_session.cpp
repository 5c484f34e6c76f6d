// Undo, redo and the A/B comparison, all on whole-setting snapshots.
#include "kit/plugin/edit_session.h"

#include <random>
#include <utility>

namespace kit {

Snapshot EditSession::capture() const {
  return setting_.capture(history_.past().empty() ? nullptr : &history_.past().back());
}

void EditSession::beginChange() {
  if (changeNesting_ == 0) pending_ = capture();
  ++changeNesting_;
}

void EditSession::endChange() {
  if (changeNesting_ == 0) return;
  if (changeNesting_ > 1 || !pending_) {
    --changeNesting_;
    return;
  }
  const Snapshot now = setting_.capture(&*pending_);
  if (snapshotsDiffer(now, *pending_)) history_.record(*pending_);
  pending_.reset();
  changeNesting_ = 0;
}

void EditSession::abandonChange() noexcept {
  if (changeNesting_ > 0 && --changeNesting_ == 0) pending_.reset();
}

void EditSession::finishChange() {
  if (changeNesting_ == 0) return;
  changeNesting_ = 1;
  endChange();
}

void EditSession::undo() {
  pending_.reset();
  const Snapshot current = capture();
  if (!history_.canUndo()) return;
  const Snapshot s = history_.popPast();
  history_.pushFuture(current);
  setting_.restore(s, current);
}

void EditSession::redo() {
  pending_.reset();
  const Snapshot current = capture();
  if (!history_.canRedo()) return;
  const Snapshot s = history_.popFuture();
  history_.pushPast(current);
  setting_.restore(s, current);
}

void EditSession::toggleAB() {
  pending_.reset();
  Snapshot current = capture();
  if (otherSlot_) setting_.restore(*otherSlot_, current);
  otherSlot_ = std::move(current);
  std::swap(history_, otherHistory_);
  showingB_ = !showingB_;
}

void EditSession::copyToOther() {
  pending_.reset();
  if (otherSlot_) otherHistory_.record(std::move(*otherSlot_));
  otherSlot_ = capture();
}

std::uint32_t EditSession::drawSeed() {
  std::random_device device;
  return static_cast<std::uint32_t>(device());
}

void EditSession::restart(bool showingB, std::optional<Snapshot>&& other) noexcept {
  history_.clear();
  otherHistory_.clear();
  pending_.reset();
  changeNesting_ = 0;
  showingB_ = showingB;
  otherSlot_ = std::move(other);
}

void EditSession::shareOtherValues(const Snapshot& loaded) noexcept {
  if (!otherSlot_) return;
  for (SnapshotEntry& e : otherSlot_->extras) {
    for (const SnapshotEntry& l : loaded.extras)
      if (l.key == e.key && *l.value == *e.value) e.value = l.value;
  }
}

}  // namespace kit
