#include "tests/support/permissions.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace test_support {

namespace {

constexpr std::uint32_t kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// The C library has no wrapper for these; the raw calls act on this thread.
bool getCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

bool setCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

PermissionsBind::PermissionsBind() {
  __user_cap_data_struct data[2]{};
  if (!getCapabilities(data)) return;
  effective_ = data[0].effective;
  if ((effective_ & kOverrides) == 0) {
    ok_ = true;
    return;
  }
  data[0].effective &= ~kOverrides;
  changed_ = ok_ = setCapabilities(data);
}

const char* PermissionsBind::refusal() { return "the permission bits cannot be made to bind"; }

PermissionsBind::~PermissionsBind() {
  if (!changed_) return;
  __user_cap_data_struct data[2]{};
  if (!getCapabilities(data)) return;
  data[0].effective = effective_;
  setCapabilities(data);
}

}  // namespace test_support
