// The built module's presets as a host's preset browser finds and loads
// them: the preset-discovery factory beside the plug-in factory, crawled by
// the test host's scanner, and the plug-in's preset-load extension, all
// through clap_entry with nothing of the product linked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/module/built_module_suite.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/preset_scanner.h"

namespace {

namespace fs = std::filesystem;
using test_support::writeFile;

constexpr const char* kId = "io.vmo.vexa";
constexpr const char* kProviderId = "io.vmo.vexa.presets";

// The product's twenty presets in their order, with their categories.
const std::pair<const char*, const char*> kFactory[] = {
    {"Warm Body", "Warmth"},    {"Tape Glow", "Warmth"},      {"Round Bass", "Warmth"},
    {"Soft Pad", "Warmth"},     {"Shine", "Shine"},           {"Glass", "Shine"},
    {"Polish", "Shine"},        {"Bright Keys", "Shine"},     {"Bite", "Bite"},
    {"Crunch", "Bite"},         {"Snarl", "Bite"},            {"Edge", "Bite"},
    {"Air", "Air"},             {"Breath", "Air"},            {"Silk", "Air"},
    {"Vocal Presence", "Sources"}, {"Drum Snap", "Sources"},  {"Kick Click", "Sources"},
    {"Guitar Bloom", "Sources"}, {"Mix Sparkle", "Sources"},
};

// Parameter ids as the host lists them.
constexpr clapabi::Id kWidth = 0, kBand1On = 3, kLow1 = 4, kHigh1 = 5, kAmount1 = 6,
                      kCharacter1 = 7, kTone1 = 8, kPunch1 = 9, kBand2On = 10, kMix = 24;

constexpr const char kMine[] =
    "kit-state 1\nwidth=42\nband1_on=1\nband1_low=300\nband1_high=3000\nband1_amount=55\nmix=80\n";

using Suite = module_test::BuiltModuleSuite<>;

// A preset folder the store lists Mine and Fav from; everything else in it
// is something a scanner meets and must pass over.
struct PresetDiscovery : Suite {
  void SetUp() override {
    ASSERT_TRUE(root.ok());
    fs::create_directories(folder() / "sub");
    writeFile(folder() / "Mine.txt", kMine);
    writeFile(folder() / "Fav.txt", "kit-state 1\nwidth=10\n");
    writeFile(folder() / "Broken.txt", "not a preset\nwidth=10\n");
    writeFile(folder() / "Warm .txt", "kit-state 1\nwidth=20\n");  // a name the store does not list
    writeFile(folder() / "sub" / "Deep.txt", "kit-state 1\nwidth=30\n");
    writeFile(folder() / "notes.md", "kit-state 1\n");
    writeFile(folder() / "favourites.list", "Fav\nAir\n");
    writeFile(root / "Outside.txt", kMine);
    factory = host::presetDiscoveryFactory(*module);
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    EXPECT_TRUE(host.misuse().empty()) << host.misuse().front();
  }
  fs::path folder() const { return root.path() / kId; }
  std::string file(const std::string& name) const { return (folder() / name).string(); }

  std::unique_ptr<host::PresetScanner> scan() {
    std::string error;
    auto scanner = host::PresetScanner::open(*factory, kProviderId, error);
    EXPECT_NE(scanner, nullptr) << error;
    return scanner;
  }
  std::unique_ptr<host::Instance> create() {
    std::string error;
    auto instance = host::Instance::create(*module, host, kId, error);
    EXPECT_NE(instance, nullptr) << error;
    return instance;
  }

  test_support::TempFolder root{"vexa-discovery"};
  test_support::ScopedEnv presets{"KIT_PRESETS", root.path().string()};
  const clapabi::PresetDiscoveryFactory* factory = nullptr;
  host::Host host;
};

std::string misuseOf(const host::PresetScanner& s) {
  std::string all;
  for (const auto& t : s.misuse()) all += t + "\n";
  return all;
}

TEST_F(PresetDiscovery, TheEntryOffersOneProviderUnderBothIds) {
  EXPECT_EQ(module->entry().getFactory(clapabi::kPresetDiscoveryFactoryIdCompat), factory);
  EXPECT_EQ(module->entry().getFactory(clapabi::kPresetDiscoveryFactoryId), factory);
  const auto providers = host::presetProviders(*factory);
  ASSERT_EQ(providers.size(), 1u);
  EXPECT_EQ(providers[0].id, kProviderId);
  EXPECT_EQ(providers[0].name, "Vexa presets");
  EXPECT_EQ(providers[0].vendor, "Velmo");
  EXPECT_EQ(providers[0].clapVersion, "1.2.6");
  EXPECT_EQ(factory->getDescriptor(factory, 1), nullptr);

  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  EXPECT_EQ(host::providerInfo(scanner->provider()->desc), providers[0]);
  EXPECT_EQ(scanner->provider()->getExtension(scanner->provider(), "clap.anything"), nullptr);

  std::string error;
  EXPECT_EQ(host::PresetScanner::open(*factory, "io.vmo.vexa", error), nullptr);
  EXPECT_EQ(factory->create(factory, nullptr, kProviderId), nullptr);
}

TEST_F(PresetDiscovery, DeclaresTheFactoryPresetsAndTheUserFolder) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  const auto types = scanner->filetypes();
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].extension, "txt");
  EXPECT_EQ(types[0].name, "Vexa preset");

  const auto locations = scanner->locations();
  ASSERT_EQ(locations.size(), 2u);
  EXPECT_EQ(locations[0].kind, clapabi::kPresetLocationPlugin);
  EXPECT_EQ(locations[0].flags, clapabi::kPresetIsFactoryContent);
  EXPECT_EQ(locations[0].location, std::nullopt);
  EXPECT_EQ(locations[1].kind, clapabi::kPresetLocationFile);
  EXPECT_EQ(locations[1].flags, clapabi::kPresetIsUserContent);
  ASSERT_TRUE(locations[1].location);
  EXPECT_TRUE(fs::path(*locations[1].location).is_absolute());
  EXPECT_TRUE(fs::equivalent(*locations[1].location, folder()));
  EXPECT_TRUE(scanner->soundpacks().empty());
  EXPECT_TRUE(scanner->misuse().empty()) << misuseOf(*scanner);
}

TEST_F(PresetDiscovery, ACrawlFindsTheTwentyFactoryPresetsAndTheUserFiles) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  const host::MetadataResult found = scanner->crawlAll();
  EXPECT_TRUE(found.returned);
  EXPECT_TRUE(found.errors.empty());
  ASSERT_EQ(found.presets.size(), 22u);

  const std::vector<std::pair<std::string, std::string>> vexa{{"clap", kId}};
  for (std::size_t i = 0; i < 20; ++i) {
    const host::FoundPreset& p = found.presets[i];
    SCOPED_TRACE(kFactory[i].first);
    EXPECT_EQ(p.locationKind, clapabi::kPresetLocationPlugin);
    EXPECT_EQ(p.name, kFactory[i].first);
    EXPECT_EQ(p.loadKey, kFactory[i].first);
    EXPECT_EQ(p.pluginIds, vexa);
    EXPECT_EQ(p.creators, std::vector<std::string>{"Velmo"});
    EXPECT_EQ(p.features, std::vector<std::string>{kFactory[i].second});
    const bool favourite = std::string_view(kFactory[i].first) == "Air";
    const std::uint32_t mark = favourite ? clapabi::kPresetIsFavourite : 0u;
    EXPECT_EQ(p.flags, clapabi::kPresetIsFactoryContent | mark);
  }
  // Broken.txt holds no preset, "Warm .txt" and sub/Deep.txt are files the
  // preset bar does not list, notes.md is no preset file.
  const host::FoundPreset& fav = found.presets[20];
  const host::FoundPreset& mine = found.presets[21];
  EXPECT_EQ(fav.name, "Fav");
  EXPECT_EQ(fav.flags, clapabi::kPresetIsUserContent | clapabi::kPresetIsFavourite);
  EXPECT_EQ(mine.name, "Mine");
  EXPECT_EQ(mine.flags, clapabi::kPresetIsUserContent);
  for (const host::FoundPreset* p : {&fav, &mine}) {
    EXPECT_EQ(p->locationKind, clapabi::kPresetLocationFile);
    EXPECT_EQ(p->loadKey, std::nullopt);
    EXPECT_EQ(p->pluginIds, vexa);
    EXPECT_TRUE(fs::equivalent(p->location, folder() / (*p->name + ".txt")));
  }
  EXPECT_TRUE(scanner->misuse().empty()) << misuseOf(*scanner);
}

TEST_F(PresetDiscovery, WhatIsNoListedPresetFileIsPassedOverWithoutAnError) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  const std::string missing = file("Missing.txt"), outside = (root / "Outside.txt").string();
  const std::string via = (folder() / ".." / kId / "Mine.txt").string();
  for (const std::string& path : {file("Broken.txt"), file("Warm .txt"), file("sub/Deep.txt"),
                                  file("notes.md"), missing, outside, folder().string()}) {
    SCOPED_TRACE(path);
    const host::MetadataResult r = scanner->metadata(clapabi::kPresetLocationFile, path.c_str());
    EXPECT_TRUE(r.returned);
    EXPECT_TRUE(r.presets.empty());
    EXPECT_TRUE(r.errors.empty());
  }
  // The folder however it is spelled.
  const host::MetadataResult mine = scanner->metadata(clapabi::kPresetLocationFile, via.c_str());
  ASSERT_EQ(mine.presets.size(), 1u);
  EXPECT_EQ(mine.presets[0].name, "Mine");
  EXPECT_FALSE(scanner->metadata(clapabi::kPresetLocationFile, nullptr).returned);
  EXPECT_FALSE(scanner->metadata(7, nullptr).returned);
  EXPECT_TRUE(scanner->misuse().empty()) << misuseOf(*scanner);
}

TEST_F(PresetDiscovery, AnUnreadablePresetFileIsAnError) {
  if (test_support::runningAsRoot()) GTEST_SKIP() << "root reads every file";
#if defined(_WIN32)
  GTEST_SKIP() << "Wine keeps no permission bits: the owner reads every file";
#endif
  fs::permissions(folder() / "Mine.txt", fs::perms::none);
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  const host::MetadataResult r = scanner->metadata(clapabi::kPresetLocationFile, file("Mine.txt").c_str());
  EXPECT_FALSE(r.returned);
  EXPECT_TRUE(r.presets.empty());
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_FALSE(r.errors[0].message.empty());
  fs::permissions(folder() / "Mine.txt", fs::perms::owner_all);
}

TEST_F(PresetDiscovery, TheProviderStopsWhereTheReceiverSaysSo) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  const host::MetadataResult three = scanner->metadata(clapabi::kPresetLocationPlugin, nullptr, 3);
  EXPECT_TRUE(three.returned);
  EXPECT_EQ(three.presets.size(), 3u);
  const host::MetadataResult none = scanner->metadata(clapabi::kPresetLocationFile, file("Mine.txt").c_str(), 0);
  EXPECT_TRUE(none.presets.empty());
  EXPECT_TRUE(scanner->misuse().empty()) << misuseOf(*scanner);
}

// A provider made once serves a long browsing session: it reads the disk
// at every call, not what it saw at init.
TEST_F(PresetDiscovery, EveryCallReadsTheDiskAfresh) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  writeFile(folder() / "favourites.list", "Glass\nMine\n");
  writeFile(folder() / "Broken.txt", "kit-state 1\nwidth=5\n");
  const host::MetadataResult found = scanner->crawlAll();
  ASSERT_EQ(found.presets.size(), 23u);
  EXPECT_EQ(found.presets[5].name, "Glass");
  EXPECT_TRUE(*found.presets[5].flags & clapabi::kPresetIsFavourite);
  EXPECT_FALSE(*found.presets[12].flags & clapabi::kPresetIsFavourite) << "Air is no longer marked";
  EXPECT_EQ(found.presets[20].name, "Broken");
  EXPECT_EQ(found.presets[22].name, "Mine");
  EXPECT_TRUE(*found.presets[22].flags & clapabi::kPresetIsFavourite);
}

TEST_F(PresetDiscovery, WithoutAUserFolderOnlyTheFactoryPresetsAreDeclared) {
  test_support::TempFolder empty("vexa-discovery-empty");
  const test_support::ScopedEnv elsewhere("KIT_PRESETS", empty.path().string());
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(scanner->locations().size(), 1u);
  EXPECT_EQ(scanner->locations()[0].kind, clapabi::kPresetLocationPlugin);
  const host::MetadataResult found = scanner->crawlAll();
  EXPECT_EQ(found.presets.size(), 20u);
  for (const host::FoundPreset& p : found.presets) EXPECT_EQ(p.flags, clapabi::kPresetIsFactoryContent);
}

// ---- preset load ----------------------------------------------------------

std::string presetName(host::Instance& vexa) {
  const std::string state = vexa.saveState().value_or("");
  const std::string key = "\ntext.kit.preset=";
  const std::size_t at = state.find(key);
  if (at == std::string::npos) return "";
  const std::size_t start = at + key.size();
  return state.substr(start, state.find('\n', start) - start);
}

TEST_F(PresetDiscovery, LoadsAFactoryPresetByItsKeyAndAUserPresetByItsPath) {
  auto vexa = create();
  ASSERT_TRUE(vexa->activate(48000));
  const host::ParamsCalls before = host.params();

  ASSERT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "Glass"));
  struct Expected {
    clapabi::Id id;
    double value;
  };
  for (const Expected& e : {Expected{kWidth, 30}, {kBand1On, 1}, {kLow1, 5000}, {kHigh1, 16000},
                            {kAmount1, 35}, {kCharacter1, 25}, {kTone1, 30}, {kPunch1, 20},
                            {kBand2On, 0}, {kMix, 100}})
    EXPECT_EQ(vexa->paramValue(e.id), e.value) << e.id;
  EXPECT_EQ(presetName(*vexa), "Glass");
  host::PresetLoadCalls calls = host.presetLoad();
  EXPECT_EQ(calls.loaded, 1);
  EXPECT_EQ(calls.errors, 0);
  EXPECT_EQ(calls.lastKind, clapabi::kPresetLocationPlugin);
  EXPECT_EQ(calls.lastLocation, std::nullopt);
  EXPECT_EQ(calls.lastLoadKey, "Glass");
  EXPECT_GT(host.params().rescans, before.rescans) << "the host reads the new values";
  EXPECT_TRUE(host.params().lastRescanFlags & clapabi::kParamRescanValues);

  const std::string mine = file("Mine.txt");
  ASSERT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationFile, mine.c_str(), nullptr));
  for (const Expected& e : {Expected{kWidth, 42}, {kBand1On, 1}, {kLow1, 300}, {kHigh1, 3000},
                            {kAmount1, 55}, {kMix, 80}})
    EXPECT_EQ(vexa->paramValue(e.id), e.value) << e.id;
  EXPECT_EQ(presetName(*vexa), "Mine");
  calls = host.presetLoad();
  EXPECT_EQ(calls.loaded, 2);
  EXPECT_EQ(calls.lastKind, clapabi::kPresetLocationFile);
  EXPECT_EQ(calls.lastLocation, mine);
  EXPECT_EQ(calls.lastLoadKey, std::nullopt);
}

TEST_F(PresetDiscovery, WhatTheCrawlReportsLoadsAsReported) {
  auto scanner = scan();
  ASSERT_NE(scanner, nullptr);
  auto vexa = create();
  for (const host::FoundPreset& p : scanner->crawlAll().presets) {
    SCOPED_TRACE(*p.name);
    EXPECT_TRUE(vexa->loadPresetFrom(p.locationKind, p.location.empty() ? nullptr : p.location.c_str(),
                                     p.loadKey ? p.loadKey->c_str() : nullptr));
    EXPECT_EQ(presetName(*vexa), *p.name);
  }
  EXPECT_EQ(host.presetLoad().loaded, 22);
  EXPECT_EQ(host.presetLoad().errors, 0);
}

struct Refused {
  const char* what;
  std::uint32_t kind;
  std::optional<std::string> location;
  const char* key;
};

TEST_F(PresetDiscovery, ALoadThatCannotBeDoneIsReportedAndChangesNothing) {
  auto vexa = create();
  ASSERT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "Bite"));
  const std::string before = vexa->saveState().value_or("");
  ASSERT_FALSE(before.empty());
  const Refused cases[] = {
      {"a missing file", clapabi::kPresetLocationFile, file("Missing.txt"), nullptr},
      {"a file outside the folder", clapabi::kPresetLocationFile, (root / "Outside.txt").string(), nullptr},
      {"a file of no preset", clapabi::kPresetLocationFile, file("Broken.txt"), nullptr},
      {"a file the store does not list", clapabi::kPresetLocationFile, file("Warm .txt"), nullptr},
      {"a file in a folder below", clapabi::kPresetLocationFile, file("sub/Deep.txt"), nullptr},
      {"the folder itself", clapabi::kPresetLocationFile, folder().string(), nullptr},
      {"no path", clapabi::kPresetLocationFile, std::nullopt, nullptr},
      {"an unknown key", clapabi::kPresetLocationPlugin, std::nullopt, "Nope"},
      {"a user preset's name as a key", clapabi::kPresetLocationPlugin, std::nullopt, "Mine"},
      {"no key", clapabi::kPresetLocationPlugin, std::nullopt, nullptr},
      {"an unknown kind", 7, file("Mine.txt"), "Glass"},
  };
  int errors = 0;
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.what);
    const char* location = c.location ? c.location->c_str() : nullptr;
    EXPECT_FALSE(vexa->loadPresetFrom(c.kind, location, c.key));
    const host::PresetLoadCalls calls = host.presetLoad();
    EXPECT_EQ(calls.errors, ++errors);
    EXPECT_EQ(calls.loaded, 1);
    EXPECT_EQ(calls.lastKind, c.kind);
    EXPECT_EQ(calls.lastLocation, c.location);
    EXPECT_EQ(calls.lastLoadKey, c.key ? std::optional<std::string>(c.key) : std::nullopt);
    EXPECT_FALSE(calls.lastMessage.empty());
    EXPECT_EQ(vexa->saveState().value_or(""), before);
  }
}

TEST_F(PresetDiscovery, AnswersHostsOfTheDraftToo) {
  auto vexa = create();
  EXPECT_EQ(vexa->extension(clapabi::kExtPresetLoadCompat), vexa->extension(clapabi::kExtPresetLoad));
  host.offer(clapabi::kExtPresetLoad, false);
  ASSERT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "Air"));
  EXPECT_EQ(host.presetLoad().loaded, 1);
  EXPECT_EQ(host.presetLoad().draftCalls, 1);
  host.offer(clapabi::kExtPresetLoadCompat, false);
  EXPECT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "Silk"));
  EXPECT_FALSE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "Nope"))
      << "a host without the extension hears nothing, the answer still counts";
  EXPECT_EQ(presetName(*vexa), "Silk");
}

// A host's scanner crawls on threads of its own while a session runs: one
// instance processing audio on its audio thread and loading presets on the
// main thread. Each crawl sees exactly what the folder holds.
TEST_F(PresetDiscovery, ScannersCrawlWhileAnInstanceRuns) {
  auto vexa = create();
  ASSERT_TRUE(vexa->activate(48000, 1, 256));
  ASSERT_TRUE(vexa->startProcessing());
  std::atomic<bool> done{false};
  std::thread audio([&] {
    host::AudioBuffers buffers = host::AudioBuffers::stereo(256);
    while (!done.load()) vexa->process(buffers.process());
  });

  constexpr int kCrawls = 15;
  std::vector<std::thread> scanners;
  std::vector<std::vector<std::string>> seen(2);
  std::vector<std::string> problems(2);
  for (std::size_t t = 0; t < seen.size(); ++t) {
    scanners.emplace_back([&, t] {
      for (int i = 0; i < kCrawls; ++i) {
        std::string error;
        auto scanner = host::PresetScanner::open(*factory, kProviderId, error);
        if (!scanner) {
          problems[t] = error;
          return;
        }
        const host::MetadataResult found = scanner->crawlAll();
        std::string names;
        for (const host::FoundPreset& p : found.presets)
          names += *p.name + (p.flags && (*p.flags & clapabi::kPresetIsFavourite) ? "*," : ",");
        seen[t].push_back(names);
        if (!scanner->misuse().empty()) problems[t] = scanner->misuse().front();
      }
    });
  }
  const char* keys[] = {"Glass", "Air", "Kick Click"};
  const std::string mine = file("Mine.txt");
  for (int i = 0; i < 60; ++i) {
    EXPECT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, keys[i % 3]));
    EXPECT_TRUE(vexa->loadPresetFrom(clapabi::kPresetLocationFile, mine.c_str(), nullptr));
  }
  for (std::thread& s : scanners) s.join();
  done = true;
  audio.join();

  std::string expected;
  for (const auto& [name, category] : kFactory)
    expected += std::string(name) + (std::string_view(name) == "Air" ? "*," : ",");
  expected += "Fav*,Mine,";
  for (std::size_t t = 0; t < seen.size(); ++t) {
    EXPECT_EQ(problems[t], "");
    ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kCrawls));
    for (const std::string& names : seen[t]) EXPECT_EQ(names, expected);
  }
  EXPECT_EQ(presetName(*vexa), "Mine");
}

}  // namespace
