// Makes one chosen heap allocation of the program fail with std::bad_alloc,
// the way an exhausted host process fails, so that each allocation of a
// path can be shown to leave the plug-in as it was. Replaces the program's
// operator new: link it into a test program of its own.
#pragma once

#include <cstdint>

namespace failing_allocation {

// The n-th allocation from now (1 = the next) throws; 0 lets all succeed.
void failAt(std::int64_t n);
// Whether the allocation chosen by failAt was reached and failed.
bool failed();

}  // namespace failing_allocation
