// The host side of preset load: what the host records of the plug-in's
// reports, and the misuse it sees in them.
#include <gtest/gtest.h>

#include <thread>

#include "tests/host/misuse_texts.h"
#include "tests/host/tiny_fixture.h"

namespace {

using host_tests::anyContains;
using host_tests::joined;

using PresetLoadHost = tiny::Fixture;

const clapabi::HostPresetLoad& table(host::Host& h, const char* id) {
  const void* t = h.clap()->getExtension(h.clap(), id);
  EXPECT_NE(t, nullptr);
  return *static_cast<const clapabi::HostPresetLoad*>(t);
}

TEST_F(PresetLoadHost, AnswersThatAgreeWithTheReportsAreRecordedAsTheyCame) {
  EXPECT_TRUE(instance->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "ok:ok"));
  host::PresetLoadCalls calls = h.presetLoad();
  EXPECT_EQ(calls.loaded, 1);
  EXPECT_EQ(calls.lastKind, clapabi::kPresetLocationPlugin);
  EXPECT_EQ(calls.lastLocation, std::nullopt);
  EXPECT_EQ(calls.lastLoadKey, "ok:ok");

  EXPECT_FALSE(instance->loadPresetFrom(clapabi::kPresetLocationFile, "/p.txt", "error:error"));
  calls = h.presetLoad();
  EXPECT_EQ(calls.errors, 1);
  EXPECT_EQ(calls.lastLocation, "/p.txt");
  EXPECT_EQ(calls.lastMessage, "as asked");
  EXPECT_TRUE(h.misuse().empty()) << joined(h.misuse());
}

TEST_F(PresetLoadHost, ReportsThatContradictTheAnswerAreMisuse) {
  EXPECT_TRUE(instance->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "ok:error"));
  EXPECT_TRUE(anyContains(h.misuse(), "preset-load.on_error called by a from_location that answered true"))
      << joined(h.misuse());
  h.clearMisuse();
  EXPECT_FALSE(instance->loadPresetFrom(clapabi::kPresetLocationPlugin, nullptr, "error:ok"));
  EXPECT_TRUE(anyContains(h.misuse(), "preset-load.loaded called by a from_location that answered false"))
      << joined(h.misuse());
}

TEST_F(PresetLoadHost, ReportsBelongToTheMainThread) {
  const clapabi::HostPresetLoad& load = table(h, clapabi::kExtPresetLoad);
  std::thread([&] { load.loaded(h.clap(), clapabi::kPresetLocationPlugin, nullptr, "k"); }).join();
  std::thread([&] {
    load.onError(h.clap(), clapabi::kPresetLocationPlugin, nullptr, "k", 0, "no");
  }).join();
  EXPECT_TRUE(anyContains(h.misuse(), "preset-load.loaded called from a thread other than the main thread"))
      << joined(h.misuse());
  EXPECT_TRUE(anyContains(h.misuse(), "preset-load.on_error called from a thread other than the main thread"))
      << joined(h.misuse());
}

struct LoadedCase {
  std::uint32_t kind;
  const char* location;
  const char* key;
  const char* expected;  // null: no misuse
};

TEST_F(PresetLoadHost, LoadedNamesAPresetAsItsLocationKindDemands) {
  const LoadedCase cases[] = {
      {clapabi::kPresetLocationPlugin, nullptr, "Air", nullptr},
      {clapabi::kPresetLocationFile, "/u/A.txt", nullptr, nullptr},
      {clapabi::kPresetLocationPlugin, "/u", "Air", "inside the module with a location"},
      {clapabi::kPresetLocationPlugin, nullptr, nullptr, "inside the module without its load key"},
      {clapabi::kPresetLocationFile, nullptr, nullptr, "of a file location without a path"},
      {7, "/u", nullptr, "of the unknown location kind 7"},
  };
  for (const char* id : {clapabi::kExtPresetLoad, clapabi::kExtPresetLoadCompat}) {
    const clapabi::HostPresetLoad& load = table(h, id);
    for (const LoadedCase& c : cases) {
      SCOPED_TRACE(std::string(id) + " " + (c.expected ? c.expected : "fine"));
      h.clearMisuse();
      load.loaded(h.clap(), c.kind, c.location, c.key);
      if (c.expected == nullptr) {
        EXPECT_TRUE(h.misuse().empty()) << joined(h.misuse());
      } else {
        EXPECT_TRUE(anyContains(h.misuse(), c.expected)) << joined(h.misuse());
      }
    }
  }
  EXPECT_EQ(h.presetLoad().draftCalls, static_cast<int>(std::size(cases)));
}

}  // namespace
