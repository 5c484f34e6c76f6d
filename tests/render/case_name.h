// Names parameterised cases after their `name` field, so a failure (and
// the test's listing) says which case it was rather than showing its bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace render_test {

struct CaseName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& test) const {
    return test.param.name;
  }
};

// Cases live in unnamed namespaces: each test file brings this in with
// `using render_test::PrintTo;` so that the printer finds it there.
template <class Case>
  requires requires(const Case& c) { std::string(c.name); }
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace render_test
