// A host that never enters the module (no ModuleEntry, or no InitDll, which
// Windows hosts may leave out): it asks for the factory straight away and
// unloads the file without exiting it. The plug-in works all the same.
// This program loads the module on its own, so nothing else has entered it
// before.
#include <gtest/gtest.h>

#include "tests/support/scoped_env.h"
#include "tests/vst3/vexa_suite.h"
#include "tools/host/module_library.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

TEST(ModuleWithoutEntry, GetPluginFactoryAloneGivesAWorkingFactory) {
  const test_support::NoPresetFolder noPresets;
  std::string why;
  void* handle =
      host::openLibrary(host::libraryPath(vst3host::Bundle::binaryPath(KIT_VST3_BUNDLE)), why);
  ASSERT_NE(handle, nullptr) << why;
  auto get = reinterpret_cast<GetFactoryFunction>(host::librarySymbol(handle, kGetFactoryName));
  ASSERT_NE(get, nullptr);
  IPluginFactory* factory = get();
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->countClasses(), 1);
  void* obj = nullptr;
  ASSERT_EQ(factory->createInstance(kVexaClass.bytes, IComponent::kIid.bytes, &obj), kResultOk);
  auto* component = static_cast<IComponent*>(obj);
  vst3host::HostApplication app;
  ASSERT_EQ(component->initialize(&app), kResultOk);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(app.refs.count(), 0u);
  // A second call hands out the same factory.
  EXPECT_EQ(get(), factory);
  factory->release();
  factory->release();
  host::closeLibrary(handle);
}

}  // namespace
}  // namespace vst3_test
