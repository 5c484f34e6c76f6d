// Windows folders have no permission bits: fs::permissions only sets the
// read-only attribute, which Windows ignores for folders, and the rights
// that would bind (an access-control list) are not enforced under Wine,
// where the suite runs. So a read-only folder cannot be made here, and the
// tests that need one say so and skip.
#include "tests/support/permissions.h"

namespace test_support {

PermissionsBind::PermissionsBind() = default;

PermissionsBind::~PermissionsBind() = default;

const char* PermissionsBind::refusal() {
  return "Windows folders have no permission bits, and Wine enforces no access rights";
}

}  // namespace test_support
