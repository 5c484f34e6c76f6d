// The activation record on its own: what the host is told, and when the
// product's latency is asked at all.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/plugin/activation.h"
#include "tools/host/host.h"

namespace {

TEST(Activation, TheLatencyIsAskedOnlyWhileActiveAndARestartOncePerActivation) {
  host::Host host;
  kit::Activation activation{kit::HostCalls(host.clap())};
  std::uint32_t latency = 36;
  int asked = 0;
  const auto product = [&] {
    ++asked;
    return latency;
  };

  activation.applyRestartRule(product);
  EXPECT_EQ(asked, 0) << "not active: the next activation reports it anyway";

  activation.activate(48000, 0);
  EXPECT_EQ(host.latencyChanged(), 0) << "the host assumes none until told";
  for (int i = 0; i < 3; ++i) activation.applyRestartRule(product);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(host.requests().restart, 1);

  activation.activate(44100, 36);
  EXPECT_EQ(activation.reportedLatency(), 36u);
  EXPECT_EQ(activation.sampleRate(), 44100);
  EXPECT_EQ(host.latencyChanged(), 1);
  activation.applyRestartRule(product);
  EXPECT_EQ(host.requests().restart, 1) << "the reported latency is the product's";

  activation.deactivate();
  latency = 0;
  activation.applyRestartRule(product);
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(host.requests().restart, 1);
  activation.activate(48000, 36);
  EXPECT_EQ(host.latencyChanged(), 1) << "the same figure again is no news";
}

TEST(Activation, OnlyRatesAFilterCanBeDesignedForAreUsable) {
  for (double rate : {0.0, -48000.0, std::nan(""), 1e7 + 1, double(INFINITY)})
    EXPECT_FALSE(kit::Activation::usableRate(rate)) << rate;
  for (double rate : {1.0, 44100.0, 1e7}) EXPECT_TRUE(kit::Activation::usableRate(rate)) << rate;
}

// Without a host nothing is told and nothing is asked, and nothing fails.
TEST(Activation, WorksWithoutAHost) {
  kit::Activation activation{kit::HostCalls(nullptr)};
  activation.activate(48000, 12);
  activation.applyRestartRule([] { return 0u; });
  EXPECT_EQ(activation.reportedLatency(), 12u);
}

}  // namespace
