// Test suites of the built bundle (KIT_VST3_BUNDLE): loaded through its
// entry points, as a VST 3 host loads it, before a suite's first test and
// let go after its last (or entered the same way when the module is linked
// into the test program). Every plug-in is made on a host of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/scoped_env.h"
#include "tools/vst3host/bundle.h"
#include "tools/vst3host/plugin.h"

#if defined(KIT_VST3_LINKED_IN)
// The module's entry points, linked into the test program itself.
extern "C" {
bool InitDll() noexcept;
bool ExitDll() noexcept;
vst3abi::IPluginFactory* VST3ABI_CALL GetPluginFactory() noexcept;
}
#endif

namespace vst3_test {

// The module as the suite's tests meet it: the built bundle, or the module
// linked into the test program (KIT_VST3_LINKED_IN).
inline std::unique_ptr<vst3host::Bundle> openVexa(std::string& error) {
#if defined(KIT_VST3_LINKED_IN)
  return vst3host::Bundle::linked({InitDll, ExitDll, GetPluginFactory}, error);
#else
  return vst3host::Bundle::load(KIT_VST3_BUNDLE, error);
#endif
}

// The class id derived from "io.vmo.vexa"; hosts keep it in their projects.
inline constexpr vst3abi::Id kVexaClass =
    vst3abi::makeId(0x1572BD21, 0x152D5CDC, 0xA3903BEA, 0x18785F5E);

template <class Base = ::testing::Test>
struct VexaSuite : Base {
  static void SetUpTestSuite() {
    std::string error;
    bundle = openVexa(error).release();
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

  // Whether plug-ins keep timers with the host: on Linux on the host's run
  // loop (or a reference to it), on Windows hidden windows of their own,
  // counted from the suite's start.
  bool keepsTimers() const {
#if defined(_WIN32)
    return vst3host::MessageLoop::messageWindows() > windowsAtStart;
#else
    return host.loop.timerCount() > 0 || host.loop.refs.count() > 0;
#endif
  }

  static inline vst3host::Bundle* bundle = nullptr;
  // The plug-in opens its preset folder; keep it away from the user's.
  test_support::NoPresetFolder noPresets;
  vst3host::Host host;
#if defined(_WIN32)
  int windowsAtStart = vst3host::MessageLoop::messageWindows();
#endif
};

}  // namespace vst3_test
