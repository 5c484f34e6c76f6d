// Another program that holds the CLIPBOARD selection: a thread with a
// display connection and a window of its own, which answers requests for
// the targets it offers, as a text editor or a browser would.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace editor_test {

class ClipboardOwner {
 public:
  struct Offer {
    std::string target;  // "UTF8_STRING", "STRING", "image/png", ...
    std::string data;
  };
  // Takes the selection before returning; with answer false it holds the
  // selection and never answers, like a program that hangs.
  explicit ClipboardOwner(std::vector<Offer> offers, bool answer = true);
  ~ClipboardOwner();
  ClipboardOwner(const ClipboardOwner&) = delete;
  ClipboardOwner& operator=(const ClipboardOwner&) = delete;

  bool owns() const { return owns_; }
  int requests() const { return requests_.load(); }

 private:
  void run();

  std::vector<Offer> offers_;
  bool answer_;
  bool owns_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> ready_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

}  // namespace editor_test
