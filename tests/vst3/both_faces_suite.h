// Suites of the built bundle with the module's CLAP face (KIT_MODULE_PATH)
// loaded as well, for what the two faces must share.
#pragma once

#include "tests/vst3/vexa_suite.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace vst3_test {

template <class Base = ::testing::Test>
struct BothFacesSuite : VexaSuite<Base> {
  static void SetUpTestSuite() {
    VexaSuite<Base>::SetUpTestSuite();
    std::string error;
    clap = host::Module::load(KIT_MODULE_PATH, error).release();
    ASSERT_NE(clap, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete clap;
    clap = nullptr;
    VexaSuite<Base>::TearDownTestSuite();
  }
  std::unique_ptr<host::Instance> clapPlugin() {
    std::string error;
    auto p = host::Instance::create(*clap, clapHost, "io.vmo.vexa", error);
    EXPECT_NE(p, nullptr) << error;
    return p;
  }
  static inline host::Module* clap = nullptr;
  host::Host clapHost;
};

}  // namespace vst3_test
