// The built module as a host sees it: loaded with dlopen through clap_entry,
// with nothing of the product linked into the test.
#include <clapabi/param_keys.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "tests/module/built_module_suite.h"
#include "tests/support/scoped_env.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"
#include "tools/host/run.h"
#include "tools/host/streams.h"

namespace {

constexpr const char* kId = "io.vmo.vexa";

// The plug-ins of the whole program find no preset folder.
const test_support::NoPresetFolder kNoPresetFolder;

struct ModuleTest : module_test::BuiltModuleSuite<> {
  std::unique_ptr<host::Instance> create() {
    std::string error;
    auto instance = host::Instance::create(*module, host, kId, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
  }
  void TearDown() override {
    EXPECT_TRUE(host.misuse().empty()) << host.misuse().front();
  }
  host::Host host;
};

TEST_F(ModuleTest, OffersExactlyOnePlugin) {
  ASSERT_EQ(module->pluginCount(), 1u);
  const clapabi::PluginDescriptor* d = module->descriptor(0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(module->descriptor(1), nullptr);
  EXPECT_STREQ(d->id, "io.vmo.vexa");
  EXPECT_STREQ(d->name, "Vexa");
  EXPECT_STREQ(d->vendor, "Velmo");
  EXPECT_STREQ(d->version, "1.0.0");
  EXPECT_STREQ(d->description, "Adds harmonics to the parts of a sound you pick");
  EXPECT_STREQ(d->manualUrl, "");
  EXPECT_STREQ(d->supportUrl, "");
  EXPECT_EQ(d->clapVersion.major, 1u);
  EXPECT_EQ(d->clapVersion.minor, 2u);
  EXPECT_EQ(d->clapVersion.revision, 6u);
  std::vector<std::string> features;
  for (const char* const* f = d->features; *f; ++f) features.emplace_back(*f);
  EXPECT_EQ(features, (std::vector<std::string>{"audio-effect", "distortion", "stereo"}));
  EXPECT_EQ(module->entry().getFactory("clap.plugin-factory.other"), nullptr);
  EXPECT_EQ(module->entry().getFactory(""), nullptr);
}

TEST_F(ModuleTest, CreatesOnlyForTheExactId) {
  const clapabi::PluginFactory& f = module->factory();
  for (const char* id : {"io.vmo.vexa ", "io.vmo.vexa2", "io.vmo.vex", "IO.VMO.VEXA", ""})
    EXPECT_EQ(f.createPlugin(&f, host.clap(), id), nullptr) << id;
  EXPECT_EQ(f.createPlugin(&f, host.clap(), nullptr), nullptr);
}

TEST_F(ModuleTest, ParametersAsTheHostListsThem) {
  auto vexa = create();
  const auto params = vexa->params();
  ASSERT_EQ(params.size(), 25u);
  const char* names[] = {"Width",     "Delta",  "HQ",     "Band 1",    "Low 1",  "High 1",
                         "Amount",    "Character", "Tone", "Punch",    "Band 2", "Low 2",
                         "High 2",    "Amount", "Character", "Tone",   "Punch",  "Band 3",
                         "Low 3",     "High 3", "Amount", "Character", "Tone",   "Punch",
                         "Mix"};
  for (std::uint32_t i = 0; i < 25; ++i) {
    const clapabi::ParamInfo& p = params[i];
    EXPECT_EQ(p.id, i);
    EXPECT_STREQ(p.name, names[i]);
    const char* band = i >= 3 && i < 10 ? "Band 1" : i >= 10 && i < 17 ? "Band 2"
                       : i >= 17 && i < 24 ? "Band 3" : "";
    EXPECT_STREQ(p.module, band) << i;
    EXPECT_EQ(p.cookie, nullptr);
    EXPECT_FALSE(p.flags & clapabi::kParamIsHidden);
    EXPECT_TRUE(p.flags & clapabi::kParamIsAutomatable);
    const bool toggle = i == 1 || i == 2 || i == 3 || i == 10 || i == 17;
    EXPECT_EQ((p.flags & clapabi::kParamIsStepped) != 0, toggle) << i;
    EXPECT_FALSE(p.flags & clapabi::kParamIsEnum);
    EXPECT_EQ(vexa->paramValue(i), p.defaultValue);
  }
  EXPECT_FALSE(vexa->paramInfo(25));
  EXPECT_FALSE(vexa->paramValue(25));
  // A new instance: band 1 on from 2000 to 10000 Hz, the others off, Mix full.
  EXPECT_EQ(params[3].defaultValue, 1);
  EXPECT_EQ(params[4].defaultValue, 2000);
  EXPECT_EQ(params[5].defaultValue, 10000);
  EXPECT_EQ(params[10].defaultValue, 0);
  EXPECT_EQ(params[17].defaultValue, 0);
  EXPECT_EQ(params[24].defaultValue, 100);
  EXPECT_EQ(params[0].defaultValue, 0);
  EXPECT_EQ(params[4].minValue, 20);
  EXPECT_EQ(params[4].maxValue, 20000);
  EXPECT_EQ(params[8].minValue, -100);
}

TEST_F(ModuleTest, ValueTextBothWays) {
  auto vexa = create();
  struct ToText {
    clapabi::Id id;
    double value;
    std::uint32_t capacity;
    const char* text;
  };
  const ToText toText[] = {
      {4, 18000, 256, "18.00 kHz"}, {4, 18000, 4, "18."}, {4, 999.4, 256, "999 Hz"},
      {4, 999.6, 256, "1.00 kHz"},  {0, 30, 256, "30 %"},  {8, -100, 256, "-100 %"},
      {1, 0.5, 256, "Off"},         {1, 1, 256, "On"},     {4, 5, 256, "20 Hz"},
  };
  for (const ToText& c : toText)
    EXPECT_EQ(vexa->valueToText(c.id, c.value, c.capacity), std::optional<std::string>(c.text))
        << c.id << " " << c.value;
  EXPECT_FALSE(vexa->valueToText(4, 100, 0));
  EXPECT_FALSE(vexa->valueToText(25, 100));

  struct ToValue {
    clapabi::Id id;
    const char* text;
    std::optional<double> value;
  };
  const ToValue toValue[] = {
      {4, "2k", 2000},     {4, "2 kHz", 2000}, {4, "150hz", 150},    {4, "50000", 20000},
      {4, "", std::nullopt}, {4, "abc", std::nullopt}, {3, " ON ", 1}, {3, "yes", std::nullopt},
      {0, "30%", 30},      {0, "inf", std::nullopt}, {0, "nan", std::nullopt},
      {25, "1", std::nullopt},
  };
  for (const ToValue& c : toValue)
    EXPECT_EQ(vexa->textToValue(c.id, c.text), c.value) << c.id << " '" << c.text << "'";
}

TEST_F(ModuleTest, ParameterKeysThroughTheFrameworksExtension) {
  auto vexa = create();
  const auto* keys = vexa->extension<clapabi::PluginParamKeys>(clapabi::kExtKitParamKeys);
  ASSERT_NE(keys, nullptr);
  ASSERT_NE(keys->get, nullptr);
  const auto key = [&](clapabi::Id id, std::uint32_t capacity) -> std::optional<std::string> {
    char out[clapabi::kParamKeySize];
    std::memset(out, 'x', sizeof out);
    if (!keys->get(vexa->plugin(), id, out, capacity)) return std::nullopt;
    return std::string(out);
  };
  std::vector<std::string> expected{"width", "delta", "hq"};
  for (int band = 1; band <= 3; ++band)
    for (const char* part : {"on", "low", "high", "amount", "character", "tone", "punch"})
      expected.push_back("band" + std::to_string(band) + "_" + part);
  expected.push_back("mix");
  for (const clapabi::ParamInfo& p : vexa->params())
    EXPECT_EQ(key(p.id, clapabi::kParamKeySize), expected.at(p.id)) << p.id;

  struct Edge {
    clapabi::Id id;
    std::uint32_t capacity;
    std::optional<std::string> key;
  };
  const Edge edges[] = {
      {4, 10, "band1_low"},           // the key and its zero exactly
      {4, 9, std::nullopt},           // one short: refused, never cut
      {4, 0, std::nullopt},
      {25, clapabi::kParamKeySize, std::nullopt},  // no such parameter
      {clapabi::kInvalidId, clapabi::kParamKeySize, std::nullopt},
  };
  for (const Edge& e : edges) EXPECT_EQ(key(e.id, e.capacity), e.key) << e.id << " " << e.capacity;
  char out[4];
  EXPECT_FALSE(keys->get(vexa->plugin(), 4, nullptr, sizeof out));
  EXPECT_FALSE(keys->get(nullptr, 4, out, sizeof out));
}

TEST_F(ModuleTest, PortsAndExtensions) {
  auto vexa = create();
  ASSERT_EQ(vexa->audioPortCount(true), 1u);
  ASSERT_EQ(vexa->audioPortCount(false), 1u);
  for (bool isInput : {true, false}) {
    const auto port = vexa->audioPort(0, isInput);
    ASSERT_TRUE(port);
    EXPECT_EQ(port->id, 0u);
    EXPECT_STREQ(port->name, isInput ? "Input" : "Output");
    EXPECT_EQ(port->flags, clapabi::kAudioPortIsMain);
    EXPECT_EQ(port->channelCount, 2u);
    EXPECT_STREQ(port->portType, "stereo");
    EXPECT_EQ(port->inPlacePair, 0u);
    EXPECT_FALSE(vexa->audioPort(1, isInput));
  }
  EXPECT_EQ(vexa->extension(clapabi::kExtNotePorts), nullptr);
  EXPECT_EQ(vexa->extension("clap.unknown"), nullptr);
  EXPECT_EQ(vexa->hasHardRealtimeRequirement(), false);
  EXPECT_TRUE(vexa->setRenderMode(clapabi::kRenderOffline));
  EXPECT_TRUE(vexa->setRenderMode(clapabi::kRenderRealtime));
}

TEST_F(ModuleTest, LatencyFollowsHqAtActivation) {
  auto vexa = create();
  EXPECT_EQ(vexa->latency(), 0u);
  ASSERT_TRUE(vexa->activate(48000));
  EXPECT_EQ(vexa->latency(), 0u);

  host::InputEventList events;
  events.add(host::makeParamValue(10, 2, 1));  // HQ on while active
  const host::Signal silence(2, std::vector<float>(4096, 0.0f));
  host::process(*vexa, silence, events);
  EXPECT_EQ(host.requests().restart, 1) << "one request, however many blocks follow";
  EXPECT_EQ(vexa->latency(), 0u) << "the figure changes only with a new activation";

  const int told = host.latencyChanged();
  vexa->deactivate();
  ASSERT_TRUE(vexa->activate(48000));
  EXPECT_EQ(vexa->latency(), 36u);
  EXPECT_EQ(host.latencyChanged(), told + 1);
  host::process(*vexa, silence);
  EXPECT_EQ(host.requests().restart, 1);
}

// A host that answers the latency notice by activating the plug-in again
// from inside it, as some DAWs do when they open a session.
TEST_F(ModuleTest, HostActivatingInsideTheLatencyNoticeOpensTheSession) {
  for (bool hq : {false, true}) {
    host::Host h;
    std::string error;
    auto vexa = host::Instance::create(*module, h, kId, error);
    ASSERT_NE(vexa, nullptr) << error;
    const clapabi::Plugin* plugin = vexa->plugin();
    int depth = 0, deepest = 0;
    h.setOnLatencyChanged([&] {
      deepest = std::max(deepest, ++depth);
      if (depth < 8) {
        plugin->deactivate(plugin);
        EXPECT_TRUE(plugin->activate(plugin, 48000, 1, 4096));
      }
      --depth;
    });
    host::InputEventList events;
    host::OutputEventList out;
    events.add(host::makeParamValue(0, 2, hq ? 1 : 0));
    ASSERT_TRUE(vexa->flush(events, out));
    ASSERT_TRUE(vexa->activate(48000));
    EXPECT_EQ(h.latencyChanged(), hq ? 1 : 0) << hq;
    EXPECT_EQ(deepest, hq ? 1 : 0);
    EXPECT_EQ(vexa->latency(), hq ? 36u : 0u);
    h.setOnLatencyChanged({});
  }
}

TEST_F(ModuleTest, StateSurvivesTheTripByteForByte) {
  auto a = create();
  host::InputEventList events;
  events.add(host::makeParamValue(0, 4, 345.6789));
  events.add(host::makeParamValue(0, 17, 1));
  events.add(host::makeParamValue(0, 8, -37));
  host::OutputEventList out;
  a->flush(events, out);
  const auto saved = a->saveState();
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->rfind("kit-state 1\nwidth=0\n", 0), 0u);

  for (std::size_t chunk : {1u, 3u, 0u}) {
    auto b = create();
    host::MemoryInputStream in(*saved, {chunk, std::nullopt});
    ASSERT_TRUE(b->loadState(in));
    EXPECT_EQ(b->paramValue(4), 345.6789);
    EXPECT_EQ(b->saveState(), saved);
  }
}

TEST_F(ModuleTest, BrokenStateIsRefusedAndChangesNothing) {
  auto vexa = create();
  const auto before = vexa->saveState();
  std::mt19937 rng(99);
  for (std::size_t size : {0u, 5u, 4096u, 1u << 21}) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    EXPECT_FALSE(vexa->loadState(bytes)) << size;
  }
  host::MemoryInputStream failing(*before, {16, std::size_t{40}});
  EXPECT_FALSE(vexa->loadState(failing));
  EXPECT_EQ(vexa->saveState(), before);
}

// Until every band is switched off the engine colours the sound; with all
// off the output is the input, at any block size and rate, in place or not.
TEST_F(ModuleTest, WithEveryBandOffTheSoundPassesUnchanged) {
  struct Case {
    double rate;
    std::uint32_t block;
    bool inPlace;
  };
  const Case cases[] = {{1000, 1, false},    {44100, 7, true},   {48000, 512, false},
                        {96000, 16384, true}, {768000, 333, false}};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> noise(-1, 1);
  for (const Case& c : cases) {
    auto vexa = create();
    host::InputEventList off;
    off.add(host::makeParamValue(0, 3, 0));
    host::OutputEventList ignored;
    vexa->flush(off, ignored);
    ASSERT_TRUE(vexa->activate(c.rate, 1, 16384));
    host::Signal input(2, std::vector<float>(20000));
    for (auto& ch : input)
      for (float& s : ch) s = noise(rng);
    host::RunOptions options;
    options.blockSize = c.block;
    options.inPlace = c.inPlace;
    const auto result = host::process(*vexa, input, {}, options);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.outputs[0], input) << c.rate << " Hz, blocks of " << c.block;
  }
}

TEST_F(ModuleTest, ActivationCyclesKeepWorking) {
  auto vexa = create();
  const host::Signal tone(2, std::vector<float>(1000, 0.25f));
  for (double rate : {44100.0, 48000.0, 22050.0}) {
    ASSERT_TRUE(vexa->activate(rate));
    ASSERT_TRUE(vexa->startProcessing());
    EXPECT_TRUE(host::process(*vexa, tone).ok);
    vexa->reset();
    EXPECT_TRUE(host::process(*vexa, tone).ok);
    vexa->stopProcessing();
    vexa->deactivate();
  }
}

#if KIT_MODULE_HAS_EDITOR
TEST_F(ModuleTest, OffersAnEmbeddedEditorOnThePlatformsWindowSystem) {
  auto vexa = create();
#if defined(_WIN32)
  const char* own = "win32";
  const char* other = "x11";
#else
  const char* own = "x11";
  const char* other = "win32";
#endif
  EXPECT_TRUE(vexa->guiIsApiSupported(own, false));
  EXPECT_FALSE(vexa->guiIsApiSupported(own, true));
  EXPECT_FALSE(vexa->guiIsApiSupported(other, false));
  EXPECT_FALSE(vexa->guiIsApiSupported("wayland", false));
  EXPECT_EQ(vexa->guiPreferredApi(), std::make_optional(std::make_pair(std::string(own), false)));
  EXPECT_TRUE(vexa->guiCanResize());
  EXPECT_FALSE(vexa->guiSetScale(2)) << "the editor keeps its own zoom";
  EXPECT_FALSE(vexa->guiSize()) << "no size without an editor";
  EXPECT_NE(vexa->extension(clapabi::kExtTimerSupport), nullptr);
}
#else
TEST_F(ModuleTest, NoEditorIsOfferedWithoutTheEditorFramework) {
  auto vexa = create();
  EXPECT_EQ(vexa->extension(clapabi::kExtGui), nullptr);
  EXPECT_EQ(vexa->extension(clapabi::kExtTimerSupport), nullptr);
}
#endif

}  // namespace
