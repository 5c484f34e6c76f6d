// Sentences about what a plug-in did against the standard, collected from
// whichever thread the plug-in called on.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace host {

class MisuseLog {
 public:
  void add(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
  }
  std::vector<std::string> texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    texts_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> texts_;
};

}  // namespace host
