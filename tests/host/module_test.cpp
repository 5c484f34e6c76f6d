#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/host/tiny_params.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder of this test, and the entry trace file in it.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  std::string trace() const { return test_support::fileBytes(tracePath).value_or(""); }

  test_support::TempFolder folder{"host-module-test"};
  fs::path dir = folder.path();
  fs::path tracePath = dir / "trace.txt";
  test_support::ScopedEnv traceVariable{"TINY_TRACE", tracePath.string()};
};

#if defined(_WIN32)
constexpr const char* kNotLoadable = "not a loadable DLL";
// Windows names neither the symbol nor the DLL that should have had it.
constexpr const char* kMissingSymbol = "not a loadable DLL";
#else
constexpr const char* kNotLoadable = "not a loadable shared object";
constexpr const char* kMissingSymbol = "tiny_symbol_nobody_defines";
#endif

struct FailureCase {
  const char* what;
  std::string path;      // empty: made by the test
  const char* expected;  // part of the message
  const char* trace;     // entry calls seen
};

TEST_F(ModuleTest, EveryLoadFailureIsRefusedWithItsCause) {
  const fs::path text = dir / "notes.clap";
  std::ofstream(text) << "just some text, not a shared object\n";
  const FailureCase cases[] = {
      {"missing file", (dir / "absent.clap").string(), "no such file", ""},
      {"a folder", dir.string(), "not a regular file", ""},
      {"text file", text.string(), kNotLoadable, ""},
      {"no entry", TINY_NO_ENTRY_MODULE, "has no clap_entry symbol", ""},
      {"old version", TINY_OLD_VERSION_MODULE, "speaks CLAP 0.9.0", ""},
      {"init false", TINY_INIT_FALSE_MODULE, "init of", "init\n"},
      {"no factory", TINY_NO_FACTORY_MODULE, "offers no plug-in factory", "init\ndeinit\n"},
      // Immediate binding: the missing symbol fails the load itself.
      {"missing symbol", TINY_MISSING_SYMBOL_MODULE, kMissingSymbol, ""},
      {"empty path", "", "not a usable path", ""},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(tracePath);
    std::string error;
    auto module = host::Module::load(c.path, error);
    EXPECT_EQ(module, nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
    EXPECT_EQ(trace(), c.trace);
  }
}

TEST_F(ModuleTest, LoadsByRelativePathInitialisesWithTheAbsolutePathAndDeinitsOnce) {
  const fs::path relative = fs::relative(TINY_MODULE, fs::current_path());
  ASSERT_FALSE(relative.is_absolute());
  std::string error;
  {
    auto module = host::Module::load(relative.string(), error);
    ASSERT_TRUE(module) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_TRUE(fs::path(module->path()).is_absolute());
    EXPECT_TRUE(fs::equivalent(module->path(), TINY_MODULE));
    EXPECT_EQ(trace(), "init\n");
  }
  EXPECT_EQ(trace(), "init\ndeinit\n");
}

TEST_F(ModuleTest, ListsTheFactorysDescriptorsInOrder) {
  std::string error;
  auto module = host::Module::load(TINY_MODULE, error);
  ASSERT_TRUE(module) << error;
  EXPECT_TRUE(host::versionCompatible(module->entry().clapVersion));
  ASSERT_EQ(module->pluginCount(), 3u);
  const auto all = module->descriptors();
  ASSERT_EQ(all.size(), 3u);
  EXPECT_STREQ(all[0]->id, tiny::kCopyId);
  EXPECT_STREQ(all[1]->id, tiny::kRudeId);
  EXPECT_STREQ(all[2]->id, tiny::kNoInitId);
  EXPECT_EQ(module->descriptor(3), nullptr);
  EXPECT_EQ(module->findDescriptor(tiny::kRudeId), all[1]);
  EXPECT_EQ(module->findDescriptor("test.tiny"), nullptr);
}

TEST(VersionRule, OnlyMajorOneAndLaterAreCompatible) {
  const struct {
    clapabi::Version v;
    bool ok;
  } cases[] = {{{0, 9, 0}, false}, {{0, 0, 0}, false}, {{1, 0, 0}, true}, {{1, 2, 6}, true},
               {{1, 9, 99}, true}, {{2, 0, 0}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(host::versionCompatible(c.v), c.ok) << host::versionText(c.v);
  }
  EXPECT_EQ(host::versionText({1, 2, 6}), "1.2.6");
}

TEST(InstanceCreate, WrongIdAndFailedInitAreReported) {
  std::string error;
  auto module = host::Module::load(TINY_MODULE, error);
  ASSERT_TRUE(module) << error;
  {
    host::Host h;
    auto instance = host::Instance::create(*module, h, "test.tiny.nothing", error);
    EXPECT_EQ(instance, nullptr);
    EXPECT_NE(error.find("created no plug-in for id \"test.tiny.nothing\""), std::string::npos)
        << error;
    EXPECT_EQ(h.lifecycle(), host::Lifecycle::None);
  }
  {
    host::Host h;
    auto instance = host::Instance::create(*module, h, tiny::kNoInitId, error);
    EXPECT_EQ(instance, nullptr);
    EXPECT_NE(error.find("init of plug-in \"test.tiny.noinit\" returned false"), std::string::npos)
        << error;
    // A plug-in whose init failed is destroyed again.
    EXPECT_EQ(h.lifecycle(), host::Lifecycle::Destroyed);
  }
}

}  // namespace
