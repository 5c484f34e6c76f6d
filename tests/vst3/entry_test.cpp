// A host that never calls ModuleEntry: it asks for the factory straight
// away and unloads the file without ModuleExit. The plug-in works all the
// same. This program loads the module on its own, so nothing else has
// entered it before.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "tests/support/scoped_env.h"
#include "tests/vst3/vexa_suite.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

TEST(ModuleWithoutEntry, GetPluginFactoryAloneGivesAWorkingFactory) {
  const test_support::NoPresetFolder noPresets;
  void* handle = dlopen(vst3host::Bundle::binaryPath(KIT_VST3_BUNDLE).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto get = reinterpret_cast<GetFactoryFunction>(dlsym(handle, kGetFactoryName));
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
  EXPECT_EQ(dlclose(handle), 0);
}

}  // namespace
}  // namespace vst3_test
