// The preset scanner of the test host against a provider of the test's own,
// which does whatever a case asks of it, so that each rule the scanner
// checks can be broken on purpose.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/misuse_texts.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tools/host/preset_scanner.h"

namespace {

using host_tests::anyContains;
using host_tests::joined;

using Indexer = const clapabi::PresetIndexer*;
using Receiver = const clapabi::PresetMetadataReceiver*;

// What the provider does in each of its calls; a case replaces the parts it
// needs. The default declares one filetype and the module's location, and
// reports nothing.
struct Script {
  std::function<void(Indexer)> create = [](Indexer) {};
  std::function<void(Indexer)> init = [](Indexer i) {
    const clapabi::PresetFiletype type{"Test preset", nullptr, "txt"};
    i->declareFiletype(i, &type);
    const clapabi::PresetLocation own{clapabi::kPresetIsFactoryContent, "Own",
                                      clapabi::kPresetLocationPlugin, nullptr};
    i->declareLocation(i, &own);
  };
  std::function<bool(std::uint32_t, const char*, Receiver)> metadata =
      [](std::uint32_t, const char*, Receiver) { return true; };
};

Script* script = nullptr;  // the running case's

const clapabi::PresetProviderDescriptor kDescriptor{clapabi::kVersion, "test.provider",
                                                    "Test provider", nullptr};

struct FakeProvider {
  clapabi::PresetProvider clap{};
  Indexer indexer = nullptr;
};

const clapabi::PresetProvider* create(const clapabi::PresetDiscoveryFactory*, Indexer indexer,
                                      const char*) {
  auto* p = new FakeProvider;
  p->indexer = indexer;
  p->clap.desc = &kDescriptor;
  p->clap.providerData = p;
  p->clap.init = [](const clapabi::PresetProvider* self) {
    script->init(static_cast<FakeProvider*>(self->providerData)->indexer);
    return true;
  };
  p->clap.destroy = [](const clapabi::PresetProvider* self) {
    delete static_cast<FakeProvider*>(self->providerData);
  };
  p->clap.getMetadata = [](const clapabi::PresetProvider*, std::uint32_t kind, const char* location,
                           Receiver r) { return script->metadata(kind, location, r); };
  p->clap.getExtension = [](const clapabi::PresetProvider*, const char*) -> const void* {
    return nullptr;
  };
  script->create(indexer);
  return &p->clap;
}

const clapabi::PresetDiscoveryFactory kFactory{
    [](const clapabi::PresetDiscoveryFactory*) -> std::uint32_t { return 1; },
    [](const clapabi::PresetDiscoveryFactory*, std::uint32_t i) {
      return i == 0 ? &kDescriptor : nullptr;
    },
    &create};

struct PresetScannerTest : ::testing::Test {
  void SetUp() override { script = &script_; }
  void TearDown() override { script = nullptr; }
  std::unique_ptr<host::PresetScanner> open() {
    std::string error;
    auto scanner = host::PresetScanner::open(kFactory, "test.provider", error);
    EXPECT_NE(scanner, nullptr) << error;
    return scanner;
  }
  Script script_;
};

TEST_F(PresetScannerTest, ListsProvidersAndKeepsWhatInitDeclares) {
  const auto providers = host::presetProviders(kFactory);
  ASSERT_EQ(providers.size(), 1u);
  EXPECT_EQ(providers[0].id, "test.provider");
  EXPECT_EQ(providers[0].vendor, std::nullopt);

  auto scanner = open();
  ASSERT_NE(scanner, nullptr);
  ASSERT_EQ(scanner->filetypes().size(), 1u);
  EXPECT_EQ(scanner->filetypes()[0].extension, "txt");
  ASSERT_EQ(scanner->locations().size(), 1u);
  EXPECT_EQ(scanner->locations()[0].name, "Own");
  EXPECT_EQ(scanner->locations()[0].location, std::nullopt);
  EXPECT_TRUE(scanner->misuse().empty()) << joined(scanner->misuse());
}

TEST_F(PresetScannerTest, CrawlsAFolderByTheDeclaredExtensionAtEveryDepth) {
  test_support::TempFolder folder("scanner-test");
  ASSERT_TRUE(folder.ok());
  std::filesystem::create_directories(folder / "deep");
  for (const char* name : {"b.txt", "a.txt", "deep/c.txt", "skip.md", "skip.TXT"})
    test_support::writeFile(folder / name, "x");
  std::filesystem::create_directories(folder / "folder.txt");  // no regular file

  const std::string root = folder.path().string();
  script_.init = [&](Indexer i) {
    const clapabi::PresetFiletype type{"Test preset", nullptr, "txt"};
    i->declareFiletype(i, &type);
    const clapabi::PresetLocation files{clapabi::kPresetIsUserContent, "Files",
                                        clapabi::kPresetLocationFile, root.c_str()};
    i->declareLocation(i, &files);
  };
  std::vector<std::string> asked;
  script_.metadata = [&](std::uint32_t kind, const char* location, Receiver r) {
    EXPECT_EQ(kind, clapabi::kPresetLocationFile);
    asked.emplace_back(location);
    r->beginPreset(r, "p", nullptr);
    return true;
  };
  auto scanner = open();
  ASSERT_NE(scanner, nullptr);
  const host::MetadataResult all = scanner->crawlAll();
  const auto at = [&](const char* name) { return (folder.path() / name).make_preferred().string(); };
  EXPECT_EQ(asked, (std::vector<std::string>{at("a.txt"), at("b.txt"), at("deep/c.txt")}));
  ASSERT_EQ(all.presets.size(), 3u);
  EXPECT_EQ(all.presets[2].location, at("deep/c.txt"));
  EXPECT_FALSE(all.presets[2].loadKey);
  EXPECT_TRUE(all.returned);
  EXPECT_TRUE(scanner->misuse().empty()) << joined(scanner->misuse());
}

TEST_F(PresetScannerTest, RecordsWhatAPresetIsToldAndStopsWhereTheReceiverSaysSo) {
  script_.metadata = [](std::uint32_t, const char*, Receiver r) {
    for (const char* key : {"a", "b", "c"}) {
      if (!r->beginPreset(r, key, key)) break;
      const clapabi::UniversalPluginId id{"clap", "test.plugin"};
      r->addPluginId(r, &id);
      r->setFlags(r, clapabi::kPresetIsFavourite);
      r->addCreator(r, "Someone");
      r->addFeature(r, "bass");
      r->addExtraInfo(r, "k", "v");
    }
    return true;
  };
  auto scanner = open();
  ASSERT_NE(scanner, nullptr);
  const host::MetadataResult some = scanner->metadata(clapabi::kPresetLocationPlugin, nullptr, 2);
  ASSERT_EQ(some.presets.size(), 2u);
  const host::FoundPreset& b = some.presets[1];
  EXPECT_EQ(b.name, "b");
  EXPECT_EQ(b.loadKey, "b");
  EXPECT_EQ(b.pluginIds, (std::vector<std::pair<std::string, std::string>>{{"clap", "test.plugin"}}));
  EXPECT_EQ(b.flags, clapabi::kPresetIsFavourite);
  EXPECT_EQ(b.creators, std::vector<std::string>{"Someone"});
  EXPECT_EQ(b.features, std::vector<std::string>{"bass"});
  EXPECT_TRUE(scanner->misuse().empty()) << joined(scanner->misuse());
}

// Each case breaks one rule of the indexer or the receiver.
struct Broken {
  const char* what;
  std::function<void(Script&)> arrange;
  const char* expected;
  std::uint32_t kind = clapabi::kPresetLocationPlugin;   // of the one metadata call
  std::optional<std::size_t> acceptOnly = std::nullopt;  // begin_preset's true answers
};

Indexer keptIndexer = nullptr;  // by the case that declares after init

TEST_F(PresetScannerTest, RecordsEveryBrokenRule) {
  static const clapabi::PresetLocation kOwn{0, "Own", clapabi::kPresetLocationPlugin, nullptr};
  const auto reporting = [](std::function<void(Receiver)> body) {
    return [body](std::uint32_t, const char*, Receiver r) {
      body(r);
      return true;
    };
  };
  static const clapabi::UniversalPluginId kId{"clap", "x"};
  const Broken cases[] = {
      {"declaring in create",
       [](Script& s) { s.create = [](Indexer i) { i->declareLocation(i, &kOwn); }; },
       "indexer declare_location called from inside the factory's create"},
      {"declaring after init", [](Script& s) { s.init = [](Indexer i) { keptIndexer = i; }; },
       "indexer declare_location called after the provider's init returned"},
      {"a dotted extension",
       [](Script& s) {
         s.init = [](Indexer i) {
           const clapabi::PresetFiletype type{"t", nullptr, ".txt"};
           i->declareFiletype(i, &type);
         };
       },
       "it is given without its dot"},
      {"a module location with a path",
       [](Script& s) {
         s.init = [](Indexer i) {
           const clapabi::PresetLocation bad{0, "Own", clapabi::kPresetLocationPlugin, "/x"};
           i->declareLocation(i, &bad);
         };
       },
       "of the module's own presets with a path"},
      {"a file location without a path",
       [](Script& s) {
         s.init = [](Indexer i) {
           const clapabi::PresetLocation bad{0, "Files", clapabi::kPresetLocationFile, nullptr};
           i->declareLocation(i, &bad);
         };
       },
       "of a file location without a path"},
      {"declaring from another thread",
       [](Script& s) {
         s.init = [](Indexer i) { std::thread([i] { i->declareLocation(i, &kOwn); }).join(); };
       },
       "indexer declare_location called from a thread other than the scanner's"},
      {"metadata before begin_preset",
       [&](Script& s) { s.metadata = reporting([](Receiver r) { r->addPluginId(r, &kId); }); },
       "metadata receiver add_plugin_id called before begin_preset"},
      {"going on after begin_preset said stop",
       [&](Script& s) {
         s.metadata = reporting([](Receiver r) {
           if (!r->beginPreset(r, "a", "a")) r->addPluginId(r, &kId);
         });
       },
       "metadata receiver add_plugin_id called after begin_preset answered false",
       clapabi::kPresetLocationPlugin, 0},
      {"a module preset without a load key",
       [&](Script& s) { s.metadata = reporting([](Receiver r) { r->beginPreset(r, "a", nullptr); }); },
       "begin_preset without a name or load key for a preset inside the module"},
      {"two presets of a file without load keys",
       [&](Script& s) {
         s.metadata = reporting([](Receiver r) {
           r->beginPreset(r, "a", nullptr);
           r->beginPreset(r, "b", nullptr);
         });
       },
       "begin_preset for another preset of the same file without names and load keys",
       clapabi::kPresetLocationFile},
      {"calling the receiver from another thread",
       [&](Script& s) {
         s.metadata = reporting([](Receiver r) {
           std::thread([r] { r->beginPreset(r, "a", "a"); }).join();
         });
       },
       "metadata receiver begin_preset called from a thread other than the one inside get_metadata"},
  };
  for (const Broken& c : cases) {
    SCOPED_TRACE(c.what);
    script_ = Script{};
    keptIndexer = nullptr;
    c.arrange(script_);
    auto scanner = open();
    ASSERT_NE(scanner, nullptr);
    if (keptIndexer != nullptr) keptIndexer->declareLocation(keptIndexer, &kOwn);
    const bool file = c.kind == clapabi::kPresetLocationFile;
    scanner->metadata(c.kind, file ? "/x.txt" : nullptr, c.acceptOnly);
    EXPECT_TRUE(anyContains(scanner->misuse(), c.expected)) << joined(scanner->misuse());
  }
}

TEST_F(PresetScannerTest, AReceiverCalledOutsideItsCallIsMisuse) {
  host::MisuseLog log;
  host::MetadataReceiver receiver(clapabi::kPresetLocationPlugin, "", log);
  receiver.open();
  receiver.clap()->beginPreset(receiver.clap(), "a", "a");
  receiver.close();
  EXPECT_TRUE(log.texts().empty()) << joined(log.texts());
  receiver.clap()->onError(receiver.clap(), 0, "late");
  EXPECT_TRUE(anyContains(log.texts(), "metadata receiver on_error called outside a get_metadata call"))
      << joined(log.texts());
}

}  // namespace
