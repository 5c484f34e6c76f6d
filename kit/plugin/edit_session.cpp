// Undo, redo and the A/B comparison, all on whole-setting snapshots.
#include <random>

#include "kit/plugin/plugin.h"

namespace kit {

Snapshot Plugin::captureSnapshot(const Snapshot* reference) const {
  if (!reference && !history_.past().empty()) reference = &history_.past().back();
  std::vector<TextEntry> texts;
  writeExtraText(texts);
  Snapshot s;
  s.presetName = currentPresetName_;
  s.paramText = writeStateText(params_, {}, {});
  s.extras.reserve(texts.size());
  for (TextEntry& t : texts) {
    std::shared_ptr<const std::string> value;
    if (reference) {
      for (const SnapshotEntry& r : reference->extras) {
        if (r.key == t.key && *r.value == t.value) {
          value = r.value;
          break;
        }
      }
    }
    if (!value) value = std::make_shared<const std::string>(std::move(t.value));
    s.extras.push_back({std::move(t.key), std::move(value)});
  }
  return s;
}

void Plugin::restoreSnapshot(const Snapshot& s, const Snapshot& current) {
  std::vector<NumberEntry> ignored;
  readStateText(s.paramText, params_, ignored, nullptr);
  if (extrasDiffer(s, current)) {
    std::vector<TextEntry> texts;
    texts.reserve(s.extras.size());
    for (const SnapshotEntry& e : s.extras) texts.push_back({e.key, *e.value});
    readExtraText(texts);
  }
  currentPresetName_ = s.presetName;
  rescanParams(clapabi::kParamRescanValues);
}

void Plugin::dropPending() { pending_.reset(); }

// Both keep the nesting and the pending snapshot as they were when taking
// a snapshot or recording the step fails.
void Plugin::beginChange() {
  if (changeNesting_ == 0) pending_ = captureSnapshot(nullptr);
  ++changeNesting_;
}

void Plugin::endChange() {
  if (changeNesting_ == 0) return;
  if (changeNesting_ > 1 || !pending_) {
    --changeNesting_;
    return;
  }
  const Snapshot now = captureSnapshot(&*pending_);
  if (snapshotsDiffer(now, *pending_)) history_.record(*pending_);
  pending_.reset();
  changeNesting_ = 0;
}

void Plugin::abandonChange() noexcept {
  if (changeNesting_ > 0 && --changeNesting_ == 0) pending_.reset();
}

void Plugin::finishChange() {
  if (changeNesting_ == 0) return;
  changeNesting_ = 1;
  endChange();
}

void Plugin::undo() {
  dropPending();
  const Snapshot current = captureSnapshot(nullptr);
  if (!history_.canUndo()) return;
  const Snapshot s = history_.popPast();
  history_.pushFuture(current);
  restoreSnapshot(s, current);
}

void Plugin::redo() {
  dropPending();
  const Snapshot current = captureSnapshot(nullptr);
  if (!history_.canRedo()) return;
  const Snapshot s = history_.popFuture();
  history_.pushPast(current);
  restoreSnapshot(s, current);
}

void Plugin::toggleAB() {
  dropPending();
  Snapshot current = captureSnapshot(nullptr);
  if (otherSlot_) restoreSnapshot(*otherSlot_, current);
  otherSlot_ = std::move(current);
  std::swap(history_, otherHistory_);
  showingB_ = !showingB_;
}

void Plugin::copyToOther() {
  dropPending();
  if (otherSlot_) otherHistory_.record(std::move(*otherSlot_));
  otherSlot_ = captureSnapshot(nullptr);
}

void Plugin::randomStep(void (Plugin::*operation)(std::uint32_t)) {
  beginChange();
  std::random_device device;
  const auto seed = static_cast<std::uint32_t>(device());
  (this->*operation)(seed);
  currentPresetName_.clear();
  endChange();
}

void Plugin::diceSetting() { randomStep(&Plugin::dice); }
void Plugin::mutateSetting() { randomStep(&Plugin::mutate); }

}  // namespace kit
