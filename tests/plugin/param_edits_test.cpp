// Editor edits on their own: what the host is asked for with each, and what
// reaches it when the queue is drained.
#include <gtest/gtest.h>

#include "kit/plugin/param_edits.h"
#include "tests/plugin/test_product.h"
#include "tools/host/events.h"
#include "tools/host/host.h"

namespace {

using testing_product::kFreq;
using testing_product::kMode;

struct Edits : ::testing::Test {
  host::Host host;
  testing_product::Product product{nullptr};  // only for its parameter table
  kit::ParamStore params{product.paramTable()};
  kit::ParamEdits edits{params, kit::HostCalls(host.clap())};
};

TEST_F(Edits, EachEventAsksForAFlushAndASteppedValueForATextRescan) {
  edits.begin(kFreq);
  edits.perform(kFreq, 50000);
  edits.end(kFreq);
  EXPECT_EQ(params.value(kFreq), 20000) << "stored at once, within the range";
  EXPECT_EQ(host.params().flushRequests, 3);
  EXPECT_EQ(host.params().rescans, 0) << "a continuous value's text is the host's to make";

  edits.perform(kMode, 1);
  EXPECT_EQ(host.params().rescans, 1);
  EXPECT_EQ(host.params().lastRescanFlags, clapabi::kParamRescanText);

  edits.perform(99, 1);
  EXPECT_EQ(host.params().flushRequests, 4) << "an unknown id asks nothing";

  host::OutputEventList out;
  edits.drainTo(out.clap());
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out.as<clapabi::EventParamValue>(1)->value, 20000);
  EXPECT_EQ(out.as<clapabi::EventParamValue>(3)->paramId, static_cast<clapabi::Id>(kMode));
}

}  // namespace
