// One object through everything a host may do to it, again and again:
// setup, activation, processing, termination and a new initialisation, in
// orders hosts use and some they should not. Whatever the plug-in takes of
// the host it gives back.
#include <gtest/gtest.h>

#include <random>

#include "tests/vst3/vexa_suite.h"
#include "tools/vst3host/audio_block.h"

namespace vst3_test {
namespace {

using namespace vst3abi;

struct LifecycleTest : VexaSuite<> {};

TEST_F(LifecycleTest, RepeatedSetupActivationAndReinitialisationOnOneObject) {
  IComponent* component = createComponent();
  ASSERT_NE(component, nullptr);
  auto* processor = queryAs<IAudioProcessor>(component);
  auto* controller = queryAs<IEditController>(component);
  ASSERT_TRUE(processor && controller);
  std::mt19937 rng(1);
  const double rates[] = {22050, 44100, 48000, 96000, 192000, 1234.5678};
  auto audio = vst3host::AudioBlock::stereo(1024);
  for (int round = 0; round < 6; ++round) {
    ASSERT_EQ(component->initialize(&host.app), kResultOk) << round;
    controller->setComponentHandler(&host.handler);
    controller->setParamNormalized(24, 0.5);
    for (int cycle = 0; cycle < 5; ++cycle) {
      ProcessSetup setup{kRealtime, kSample32,
                         std::uniform_int_distribution<int32>(1, 1024)(rng),
                         rates[std::uniform_int_distribution<int>(0, 5)(rng)]};
      ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
      ASSERT_EQ(component->setActive(1), kResultOk);
      EXPECT_EQ(component->setActive(1), kResultOk) << "a second activation is no harm";
      ASSERT_EQ(processor->setProcessing(1), kResultOk);
      audio.setFrames(setup.maxSamplesPerBlock);
      for (int b = 0; b < 3; ++b) ASSERT_EQ(processor->process(audio.data()), kResultOk);
      ASSERT_EQ(processor->setProcessing(0), kResultOk);
      EXPECT_EQ(processor->setProcessing(0), kResultOk);
      ASSERT_EQ(component->setActive(0), kResultOk);
      EXPECT_EQ(component->setActive(0), kResultOk);
    }
    EXPECT_EQ(controller->getParamNormalized(24), 0.5);
    controller->setComponentHandler(nullptr);
    ASSERT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->terminate(), kResultOk) << "a second termination is no harm";
    // Between the rounds the object is empty.
    EXPECT_EQ(controller->getParameterCount(), 0);
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 0);
    EXPECT_NE(component->setActive(1), kResultOk);
    EXPECT_NE(processor->process(audio.data()), kResultOk);
    EXPECT_FALSE(keepsTimers());
  }
  controller->release();
  processor->release();
  EXPECT_EQ(component->release(), 0u);
  EXPECT_EQ(host.app.refs.count(), 0u);
  EXPECT_EQ(host.handler.refs.count(), 0u);
  EXPECT_FALSE(keepsTimers());
}

TEST_F(LifecycleTest, InitialisedThroughBothFacesItIsOnePlugInUntilTheLastTermination) {
  auto plugin = create();
  ASSERT_TRUE(plugin);
  IComponent* component = plugin->component();
  IEditController* controller = plugin->controller();
  ASSERT_EQ(controller->initialize(&host.app), kResultOk);
  controller->setParamNormalized(0, 0.25);
  ASSERT_EQ(controller->terminate(), kResultOk);
  EXPECT_EQ(plugin->plain(0), 25.0) << "still the same plug-in";
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
}

TEST_F(LifecycleTest, ReleasedWithoutTerminationItStillLetsEverythingGo) {
  {
    IComponent* component = createComponent();
    ASSERT_NE(component, nullptr);
    ASSERT_EQ(component->initialize(&host.app), kResultOk);
    auto* controller = queryAs<IEditController>(component);
    auto* processor = queryAs<IAudioProcessor>(component);
    controller->setComponentHandler(&host.handler);
    ProcessSetup setup{kRealtime, kSample32, 128, 48000};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
    controller->release();
    processor->release();
    EXPECT_EQ(component->release(), 0u);
  }
  EXPECT_EQ(host.app.refs.count(), 0u);
  EXPECT_EQ(host.handler.refs.count(), 0u);
  EXPECT_FALSE(keepsTimers());
}

TEST_F(LifecycleTest, ANewHandlerReplacesTheOldAndNoneIsHeldAfterTermination) {
  auto plugin = create();
  ASSERT_TRUE(plugin);
  EXPECT_EQ(host.handler.refs.count(), 1u);
  vst3host::ComponentHandler second;
  ASSERT_EQ(plugin->controller()->setComponentHandler(&second), kResultOk);
  EXPECT_EQ(host.handler.refs.count(), 0u);
  EXPECT_EQ(second.refs.count(), 1u);
  plugin.reset();
  EXPECT_EQ(second.refs.count(), 0u);
}

}  // namespace
}  // namespace vst3_test
