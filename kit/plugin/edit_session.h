// The user's edits as undo steps on whole-setting snapshots: the pending
// snapshot of the step being made and its nesting, the two comparison slots
// (A/B), each with its own history, and the random steps of Dice and Mutate.
// Everything here runs on the main thread.
#pragma once

#include <cstdint>
#include <optional>

#include "kit/plugin/edit_history.h"
#include "kit/plugin/snapshot.h"

namespace kit {

// Where a session takes its snapshots from and puts them back: the
// plug-in's whole setting.
class SettingSource {
 public:
  // A snapshot whose product values equal the reference's share them.
  virtual Snapshot capture(const Snapshot* reference) const = 0;
  // Makes s the setting; current is the setting being replaced.
  virtual void restore(const Snapshot& s, const Snapshot& current) = 0;

 protected:
  ~SettingSource() = default;
};

class EditSession {
 public:
  explicit EditSession(SettingSource& setting) : setting_(setting) {}

  // One step may span nested begin/end pairs; it is recorded when the
  // outermost closes and the setting changed. Both keep the nesting and the
  // pending snapshot as they were when taking a snapshot or recording fails.
  void beginChange();
  void endChange();
  // Closes every open level at once.
  void finishChange();
  // Closes a level that could not be completed, recording no step.
  void abandonChange() noexcept;

  void undo();
  void redo();
  void toggleAB();
  void copyToOther();
  // One step around change(seed), the seed drawn from the system's random
  // device.
  template <class Change>
  void randomStep(const Change& change) {
    beginChange();
    change(drawSeed());
    endChange();
  }

  // The setting now, shared with the newest step where it equals it.
  Snapshot capture() const;
  // A loaded setting: both histories empty, no step open, and the
  // comparison as the load says.
  void restart(bool showingB, std::optional<Snapshot>&& other) noexcept;
  // Lets the other slot share the values of loaded that it equals.
  void shareOtherValues(const Snapshot& loaded) noexcept;

  bool showingB() const { return showingB_; }
  const std::optional<Snapshot>& otherSlot() const { return otherSlot_; }
  const EditHistory& history() const { return history_; }
  const EditHistory& otherHistory() const { return otherHistory_; }

 private:
  static std::uint32_t drawSeed();

  SettingSource& setting_;
  EditHistory history_;
  std::optional<Snapshot> pending_;
  std::uint32_t changeNesting_ = 0;
  bool showingB_ = false;
  std::optional<Snapshot> otherSlot_;
  EditHistory otherHistory_;
};

}  // namespace kit
