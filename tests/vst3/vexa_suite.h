// Test suites of the built bundle (KIT_VST3_BUNDLE): loaded through its
// entry points, as a VST 3 host loads it, before a suite's first test and
// let go after its last. Every plug-in is made on a host of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/scoped_env.h"
#include "tools/vst3host/bundle.h"
#include "tools/vst3host/plugin.h"

namespace vst3_test {

// The class id derived from "io.vmo.vexa"; hosts keep it in their projects.
inline constexpr vst3abi::Id kVexaClass =
    vst3abi::makeId(0x1572BD21, 0x152D5CDC, 0xA3903BEA, 0x18785F5E);

template <class Base = ::testing::Test>
struct VexaSuite : Base {
  static void SetUpTestSuite() {
    std::string error;
    bundle = vst3host::Bundle::load(KIT_VST3_BUNDLE, error).release();
    ASSERT_NE(bundle, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete bundle;
    bundle = nullptr;
  }
  std::unique_ptr<vst3host::Plugin> create(vst3host::Host& on) {
    std::string error;
    auto plugin = vst3host::Plugin::create(*bundle, kVexaClass, on, error);
    EXPECT_NE(plugin, nullptr) << error;
    return plugin;
  }
  std::unique_ptr<vst3host::Plugin> create() { return create(host); }
  // The class as the factory makes it, nothing done to it yet; the caller
  // holds its one reference.
  vst3abi::IComponent* createComponent() {
    void* obj = nullptr;
    const vst3abi::tresult r = bundle->factory()->createInstance(
        kVexaClass.bytes, vst3abi::IComponent::kIid.bytes, &obj);
    EXPECT_EQ(r, vst3abi::kResultOk);
    return static_cast<vst3abi::IComponent*>(obj);
  }

  static inline vst3host::Bundle* bundle = nullptr;
  // The plug-in opens its preset folder; keep it away from the user's.
  test_support::NoPresetFolder noPresets;
  vst3host::Host host;
};

}  // namespace vst3_test
