// File permissions that bind a test even when it runs as root.
#pragma once

#include <cstdint>

namespace test_support {

// While it lives, the file system's permission bits bind the calling thread
// even for root: the two capabilities that let root write into a read-only
// folder and read what it may not are set aside, and given back at the end.
// Capabilities belong to a thread, so only this thread is affected. For
// other users nothing changes; ok() is false when the system refused.
class PermissionsBind {
 public:
  PermissionsBind();
  ~PermissionsBind();
  PermissionsBind(const PermissionsBind&) = delete;
  PermissionsBind& operator=(const PermissionsBind&) = delete;

  bool ok() const { return ok_; }
  // Why ok() is false, for the skip message of a test that needs it.
  static const char* refusal();

 private:
  bool ok_ = false;
  bool changed_ = false;
  std::uint32_t effective_ = 0;  // the first word of the effective set before
};

}  // namespace test_support
