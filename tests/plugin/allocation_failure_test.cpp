// A host process out of memory: every allocation of a state load or a preset
// load is made to fail in turn. The plug-in answers false (never lets the
// exception into the host) and its setting, history and preset name stay
// exactly as they were; once nothing fails, the load takes effect.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "kit/plugin/host_call.h"
#include "tests/plugin/failing_allocation.h"
#include "tests/plugin/test_product.h"
#include "tests/support/files.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"
#include "tools/host/host.h"
#include "tools/host/streams.h"

namespace {

using testing_product::kGain;
using testing_product::Product;

struct AllocationFailure : ::testing::Test {
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  void TearDown() override { failing_allocation::failAt(0); }

  // What a load may change, as one text.
  static std::string everything(const Product& p) {
    return p.saveStateText() + "|" + p.currentPresetName() + "|" +
           std::to_string(p.history().past().size()) + "|" +
           std::to_string(p.history().future().size()) + "|" + std::to_string(p.zoom());
  }

  // Fails the 1st, 2nd, ... allocation of load, each time on a fresh
  // plug-in from make, until one run needs none of the failing ones; returns
  // how many runs failed. load(p, n) prepares what the host would hold and
  // then arms failAt(n). A run that fails must leave everything as it was,
  // unless the failure hit only what a load may do without (sharing memory,
  // telling the editor), in which case the load is complete.
  template <class Make, class Load>
  int failEachAllocation(Make make, Load load) {
    const std::unique_ptr<Product> reference = make();
    EXPECT_TRUE(load(*reference, 0));
    const std::string loaded = everything(*reference);
    for (int n = 1; n < 100000; ++n) {
      const std::unique_ptr<Product> p = make();
      const std::string before = everything(*p);
      const bool ok = load(*p, n);
      const bool hit = failing_allocation::failed();
      failing_allocation::failAt(0);
      if (!hit) {
        EXPECT_TRUE(ok) << "nothing failed, so the load takes effect";
        return n - 1;
      }
      EXPECT_EQ(everything(*p), ok ? loaded : before) << "allocation " << n << " failed";
      if (::testing::Test::HasFailure()) return n;
    }
    ADD_FAILURE() << "the load never ran without failing";
    return 0;
  }

  test_support::TempFolder folder{"kit-allocation-test"};
  test_support::ScopedEnv presets{"KIT_PRESETS", folder.path().string()};
  host::Host host;
};

TEST_F(AllocationFailure, StateLoadThroughTheHostStreamChangesNothingUntilItSucceeds) {
  const auto make = [&] {
    auto p = std::make_unique<Product>(host.clap());
    testing_product::useFakeEditor(*p);
    EXPECT_TRUE(p->openEditor());
    p->performEdit(kGain, 3);  // leaves an undo step that a load must clear
    return p;
  };
  const std::string text =
      "kit-state 1\ngain=-6\nfreq=400\nui.zoom=2\nui.width=900\nui.height=500\nui.glow=1\n"
      "kit.ab=1\ntext.kit.preset=Bright\ntext.kit.other=kit-state 1\\ngain=9\\n\n"
      "text.product.notes=remember this\n";
  const int failures = failEachAllocation(make, [&](Product& p, int n) {
    const auto* state = static_cast<const clapabi::PluginState*>(
        p.clapPlugin()->getExtension(p.clapPlugin(), clapabi::kExtState));
    host::MemoryInputStream stream(text);
    failing_allocation::failAt(n);
    return state->load(p.clapPlugin(), stream.clap());
  });
  EXPECT_GT(failures, 10) << "the load's allocations were reached";
}

TEST_F(AllocationFailure, PresetLoadChangesNothingUntilItSucceeds) {
#if defined(_WIN32)
  // Listing the user presets steps through the folder with the C++
  // library's directory iterator, which on mingw loops for ever once an
  // allocation inside its step fails.
  GTEST_SKIP() << "mingw's directory iterator does not survive a failed allocation";
#endif
  // The store keeps user presets in a folder named for the plug-in.
  Product probe(host.clap());
  ASSERT_TRUE(probe.saveUserPreset("Mine"));
  test_support::writeFile(probe.presetStore().userPresetPath("Mine"), "kit-state 1\ngain=-9\n");
  for (const char* name : {"Loud", "Mine"}) {
    SCOPED_TRACE(name);
    const int failures = failEachAllocation(
        [&] { return std::make_unique<Product>(host.clap()); },
        [&](Product& p, int n) {
          failing_allocation::failAt(n);
          // Every path that loads a preset for a host or the editor is
          // guarded so.
          return kit::guarded(false, [&] { return p.loadPreset(name); });
        });
    EXPECT_GT(failures, 5);
    Product p(host.clap());
    ASSERT_TRUE(p.loadPreset(name));
    EXPECT_EQ(p.currentPresetName(), name);
    EXPECT_EQ(p.history().past().size(), 1u) << "exactly one undo step";
  }
}

}  // namespace
