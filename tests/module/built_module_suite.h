// Test suites of the built module (KIT_MODULE_PATH): it is loaded through
// its entry, as a host loads it, before a suite's first test and let go
// after its last.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tools/host/module.h"

namespace module_test {

template <class Base = ::testing::Test>
struct BuiltModuleSuite : Base {
  static void SetUpTestSuite() {
    std::string error;
    module = host::Module::load(KIT_MODULE_PATH, error).release();
    ASSERT_NE(module, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete module;
    module = nullptr;
  }
  static inline host::Module* module = nullptr;
};

}  // namespace module_test
