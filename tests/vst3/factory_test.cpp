// The module as a VST 3 host first meets it: its exports, its factory and
// class, and the one object that is component, processor and controller.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/vst3/vexa_suite.h"
#include "vst3abi/utf16.h"

namespace vst3_test {
namespace {

using namespace vst3abi;
using vst3host::Bundle;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FactoryTest : VexaSuite<> {};

TEST_F(FactoryTest, TheBundleHoldsTheClapModuleItselfWithBothEntries) {
  EXPECT_EQ(fileBytes(bundle->binary()), fileBytes(KIT_MODULE_PATH))
      << "the bundle's binary is the CLAP module";
  for (const char* name : {"clap_entry", kGetFactoryName, kInitModuleName, kExitModuleName})
    EXPECT_NE(bundle->symbol(name), nullptr) << name;
  EXPECT_EQ(Bundle::binaryPath(KIT_VST3_BUNDLE), bundle->binary());
}

TEST_F(FactoryTest, DescribesTheVendorAndOneAudioEffect) {
  PFactoryInfo info{};
  ASSERT_EQ(bundle->factory()->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Velmo");
  EXPECT_STREQ(info.email, "");
  EXPECT_EQ(info.flags, PFactoryInfo::kUnicode);
  EXPECT_EQ(bundle->factory()->getFactoryInfo(nullptr), kInvalidArgument);

  ASSERT_NE(bundle->factory2(), nullptr);
  ASSERT_NE(bundle->factory3(), nullptr);
  const auto classes = bundle->classes();
  ASSERT_EQ(classes.size(), 1u);
  const vst3host::ClassInfo& c = classes[0];
  EXPECT_EQ(vst3host::idText(c.cid), vst3host::idText(kVexaClass));
  EXPECT_EQ(vst3host::idText(c.cid), "1572BD21152D5CDCA3903BEA18785F5E");
  EXPECT_EQ(c.category, "Audio Module Class");
  EXPECT_EQ(c.name, "Vexa");
  EXPECT_EQ(c.subCategories, "Fx|Distortion");
  EXPECT_EQ(c.vendor, "Velmo");
  EXPECT_EQ(c.version, "1.0.0");
  EXPECT_EQ(c.sdkVersion.rfind("VST 3.7", 0), 0u) << c.sdkVersion;
  EXPECT_EQ(c.classFlags, 0u) << "not distributable: one object";
  EXPECT_EQ(c.cardinality, kManyInstances);

  PClassInfo plain{};
  ASSERT_EQ(bundle->factory()->getClassInfo(0, &plain), kResultOk);
  EXPECT_TRUE(sameId(plain.cid, kVexaClass));
  PClassInfoW wide{};
  ASSERT_EQ(bundle->factory3()->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(sameId(wide.cid, kVexaClass));
  EXPECT_EQ(utf8FromUtf16(wide.name), "Vexa");
  EXPECT_EQ(utf8FromUtf16(wide.vendor), "Velmo");
  EXPECT_EQ(utf8FromUtf16(wide.version), "1.0.0");
  EXPECT_STREQ(wide.subCategories, "Fx|Distortion");
  for (int32 index : {-1, 1, 7}) {
    EXPECT_EQ(bundle->factory()->getClassInfo(index, &plain), kInvalidArgument) << index;
    PClassInfo2 info2{};
    EXPECT_EQ(bundle->factory2()->getClassInfo2(index, &info2), kInvalidArgument) << index;
    EXPECT_EQ(bundle->factory3()->getClassInfoUnicode(index, &wide), kInvalidArgument) << index;
  }
}

TEST_F(FactoryTest, CreatesOnlyItsClassAndOnlyAsAnInterfaceItHas) {
  IPluginFactory* f = bundle->factory();
  void* obj = reinterpret_cast<void*>(1);
  const Id other = makeId(0x1572BD21, 0x152D5CDC, 0xA3903BEA, 0x18785F5F);
  EXPECT_EQ(f->createInstance(other.bytes, IComponent::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  obj = reinterpret_cast<void*>(1);
  EXPECT_EQ(f->createInstance(kVexaClass.bytes, IPlugView::kIid.bytes, &obj), kNoInterface);
  EXPECT_EQ(obj, nullptr);
  EXPECT_EQ(f->createInstance(kVexaClass.bytes, IComponent::kIid.bytes, nullptr), kInvalidArgument);
  EXPECT_EQ(f->createInstance(nullptr, IComponent::kIid.bytes, &obj), kInvalidArgument);
  // Asked for as a controller, the same class comes too.
  ASSERT_EQ(f->createInstance(kVexaClass.bytes, IEditController::kIid.bytes, &obj), kResultOk);
  auto* controller = static_cast<IEditController*>(obj);
  EXPECT_EQ(controller->initialize(&host.app), kResultOk);
  EXPECT_EQ(controller->getParameterCount(), 25);
  EXPECT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(controller->release(), 0u);
}

TEST_F(FactoryTest, EveryFaceAnswersForEveryInterfaceAndIsOneObject) {
  auto plugin = create();
  ASSERT_NE(plugin, nullptr);
  EXPECT_TRUE(plugin->singleObject());
  struct Asked {
    const char* name;
    Id iid;
    bool offered;
  };
  const Asked asked[] = {
      {"FUnknown", FUnknown::kIid, true},
      {"IPluginBase", IPluginBase::kIid, true},
      {"IComponent", IComponent::kIid, true},
      {"IAudioProcessor", IAudioProcessor::kIid, true},
      {"IProcessContextRequirements", IProcessContextRequirements::kIid, true},
      {"IEditController", IEditController::kIid, true},
      {"IUnitInfo", IUnitInfo::kIid, true},
      {"IPlugView", IPlugView::kIid, false},
      {"IPluginFactory", IPluginFactory::kIid, false},
      {"IComponentHandler", IComponentHandler::kIid, false},
      {"IBStream", IBStream::kIid, false},
  };
  // The identity every face gives for FUnknown.
  void* identity = nullptr;
  ASSERT_EQ(plugin->component()->queryInterface(FUnknown::kIid.bytes, &identity), kResultOk);
  static_cast<FUnknown*>(identity)->release();
  for (const Asked& face : asked) {
    if (!face.offered) continue;
    void* f = nullptr;
    ASSERT_EQ(plugin->component()->queryInterface(face.iid.bytes, &f), kResultOk) << face.name;
    auto* unknown = static_cast<FUnknown*>(f);
    for (const Asked& a : asked) {
      void* obj = reinterpret_cast<void*>(1);
      const tresult r = unknown->queryInterface(a.iid.bytes, &obj);
      EXPECT_EQ(r, a.offered ? kResultOk : kNoInterface) << face.name << " for " << a.name;
      EXPECT_EQ(obj != nullptr, a.offered) << face.name << " for " << a.name;
      if (obj && a.offered) {
        if (sameId(a.iid.bytes, FUnknown::kIid)) {
          EXPECT_EQ(obj, identity) << "one object seen from " << face.name;
        }
        static_cast<FUnknown*>(obj)->release();
      }
    }
    EXPECT_EQ(unknown->queryInterface(FUnknown::kIid.bytes, nullptr), kInvalidArgument);
    unknown->release();
  }
  auto* requirements = plugin->query<IProcessContextRequirements>();
  ASSERT_NE(requirements, nullptr);
  const uint32 needs = requirements->getProcessContextRequirements();
  EXPECT_TRUE(needs & IProcessContextRequirements::kNeedTempo);
  EXPECT_TRUE(needs & IProcessContextRequirements::kNeedTransportState);
  EXPECT_TRUE(needs & IProcessContextRequirements::kNeedTimeSignature);
  EXPECT_TRUE(needs & IProcessContextRequirements::kNeedProjectTimeMusic);
  requirements->release();
  char cid[16] = {};
  EXPECT_NE(plugin->component()->getControllerClassId(cid), kResultOk) << "it is its own controller";
}

TEST_F(FactoryTest, ModuleEntryAndExitAreCountedAndTheFactoryOutlivesAnEarlierExit) {
  std::string error;
  // A second host in the same process loads the same file: the entry runs
  // once and ends with the last exit.
  auto second = Bundle::load(KIT_VST3_BUNDLE, error);
  ASSERT_NE(second, nullptr) << error;
  second.reset();
  auto plugin = create();
  ASSERT_NE(plugin, nullptr) << "the first host's module still works";
  EXPECT_EQ(plugin->parameters().size(), 25u);
}

#if defined(_WIN32)
TEST_F(FactoryTest, OnWindowsTheAdaptorKeepsAWindowForItsTimersAndGivesTheContextBack) {
  // Windows hosts offer no run loop: whatever the contexts offer, the
  // plug-in's timers are the adaptor's own, on a hidden window that comes
  // with initialize and goes with terminate.
  vst3host::HostApplication context;
  ASSERT_EQ(bundle->factory3()->setHostContext(&context), kResultOk);
  const int windows = vst3host::MessageLoop::messageWindows();
  IComponent* component = createComponent();
  ASSERT_NE(component, nullptr);
  EXPECT_EQ(vst3host::MessageLoop::messageWindows(), windows) << "none before initialize";
  ASSERT_EQ(component->initialize(&host.app), kResultOk);
  EXPECT_EQ(vst3host::MessageLoop::messageWindows(), windows + 1);
  EXPECT_TRUE(host.loop.idle()) << "its service timer ticks in the host's message loop";
  EXPECT_EQ(component->terminate(), kResultOk);
  EXPECT_EQ(vst3host::MessageLoop::messageWindows(), windows);
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(host.app.refs.count(), 0u);
  ASSERT_EQ(bundle->factory3()->setHostContext(nullptr), kResultOk);
  EXPECT_EQ(context.refs.count(), 0u);
}
#else
TEST_F(FactoryTest, TheFactorysHostContextServesTheRunLoopAndIsGivenBack) {
  vst3host::RunLoop loop;
  vst3host::HostApplication context(&loop);
  ASSERT_EQ(bundle->factory3()->setHostContext(&context), kResultOk);
  {
    // Made on a host whose own context has no run loop, the plug-in still
    // finds the factory's.
    vst3host::HostApplication plain;
    IComponent* component = createComponent();
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->initialize(&plain), kResultOk);
    EXPECT_EQ(loop.timerCount(), 1u) << "the service timer";
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(loop.timerCount(), 0u);
    EXPECT_EQ(component->release(), 0u);
    EXPECT_EQ(plain.refs.count(), 0u);
  }
  ASSERT_EQ(bundle->factory3()->setHostContext(nullptr), kResultOk);
  EXPECT_EQ(context.refs.count(), 0u);
  EXPECT_EQ(loop.refs.count(), 0u);
}
#endif

}  // namespace
}  // namespace vst3_test
