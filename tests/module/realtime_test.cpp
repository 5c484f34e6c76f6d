// The audio thread's calls into the module allocate nothing and take no
// lock, with and without events, at every kind of setting.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

#include "tests/support/realtime_probe.h"
#include "tests/support/scoped_env.h"
#include "tools/host/audio_buffers.h"
#include "tools/host/events.h"
#include "tools/host/host.h"
#include "tools/host/instance.h"
#include "tools/host/module.h"

#if defined(KIT_MODULE_LINKED_IN)
extern "C" const clapabi::PluginEntry clap_entry;
#endif

namespace {

// An output list that keeps events in fixed storage, so the host side of
// the call allocates nothing either.
struct FixedOutput {
  std::array<std::uint8_t, 1 << 16> bytes{};
  std::size_t used = 0;
  int events = 0;
  clapabi::OutputEvents list{this, &push};
  static bool push(const clapabi::OutputEvents* l, const clapabi::EventHeader* e) {
    auto* self = static_cast<FixedOutput*>(l->ctx);
    if (self->used + e->size > self->bytes.size()) return false;
    std::memcpy(self->bytes.data() + self->used, e, e->size);
    self->used += e->size;
    ++self->events;
    return true;
  }
};

struct Setting {
  const char* name;
  const char* state;  // loaded before activation
};

const Setting kSettings[] = {
    {"defaults", "kit-state 1\n"},
    {"all off", "kit-state 1\nband1_on=0\n"},
    {"three bands", "kit-state 1\nband2_on=1\nband3_on=1\nwidth=60\n"},
    {"three bands hq", "kit-state 1\nband2_on=1\nband3_on=1\nhq=1\n"},
    {"delta and mix", "kit-state 1\nband2_on=1\ndelta=1\nmix=40\nhq=1\n"},
    {"edges crossed", "kit-state 1\nband1_low=19000\nband1_high=30\nband1_amount=100\n"},
};

// The probe wraps what the test program links, and a Windows DLL brings
// its own runtime and allocates inside it: there the module's code is
// linked into this program and entered through its own clap_entry.
std::unique_ptr<host::Module> openVexa(std::string& error) {
#if defined(KIT_MODULE_LINKED_IN)
  return host::Module::linked(clap_entry, "vexa-linked-in", error);
#else
  return host::Module::load(KIT_MODULE_PATH, error);
#endif
}

TEST(Realtime, ProcessAndFlushNeitherAllocateNorLock) {
  ASSERT_TRUE(probe::allocationsObservable());
  const test_support::NoPresetFolder noPresets;
  std::string error;
  auto module = openVexa(error);
  ASSERT_NE(module, nullptr) << error;

  std::mt19937 rng(3);
  std::uniform_real_distribution<float> noise(-1, 1);
  for (const Setting& s : kSettings) {
    host::Host host;
    auto vexa = host::Instance::create(*module, host, "io.vmo.vexa", error);
    ASSERT_NE(vexa, nullptr) << error;
    ASSERT_TRUE(vexa->loadState(s.state));
    ASSERT_TRUE(vexa->activate(48000, 1, 512));
    ASSERT_TRUE(vexa->startProcessing());

    auto buffers = host::AudioBuffers::stereo(512);
    host::InputEventList events;
    for (std::uint32_t t = 0; t < 512; t += 37) {
      events.add(host::makeParamValue(t, 6, (t % 100)));
      events.add(host::makeParamValue(t, 4, 100 + 10 * t));  // edges move: filters redesign
      events.add(host::makeParamValue(t, 24, 50 + t % 50));
    }
    events.add(host::makeTransport(100, {}));
    FixedOutput out;
    const clapabi::Plugin* plugin = vexa->plugin();
    const auto* params =
        static_cast<const clapabi::PluginParams*>(plugin->getExtension(plugin, clapabi::kExtParams));
    ASSERT_NE(params, nullptr);

    for (int block = 0; block < 40; ++block) {
      for (std::size_t ch = 0; ch < 2; ++ch)
        for (float& x : buffers.input(0, ch)) x = noise(rng);
      const bool withEvents = block % 2 == 1;
      buffers.setEvents(withEvents ? events.clap() : nullptr, &out.list);
      probe::RealtimeScope scope;
      plugin->process(plugin, buffers.clap());
      if (block % 10 == 0) params->flush(plugin, events.clap(), &out.list);
      const probe::Counts c = scope.counts();
      EXPECT_EQ(c.allocations, 0u) << s.name << ", block " << block;
      EXPECT_EQ(c.locks, 0u) << s.name << ", block " << block;
    }
    vexa->stopProcessing();

    // The probe does see what the module allocates: a state save does.
    const auto* state =
        static_cast<const clapabi::PluginState*>(plugin->getExtension(plugin, clapabi::kExtState));
    std::size_t sink = 0;
    clapabi::OutputStream stream{&sink, [](const clapabi::OutputStream* st, const void*,
                                           std::uint64_t n) -> std::int64_t {
                                   *static_cast<std::size_t*>(st->ctx) += n;
                                   return static_cast<std::int64_t>(n);
                                 }};
    probe::RealtimeScope control;
    ASSERT_TRUE(state->save(plugin, &stream));
    EXPECT_GT(control.counts().allocations, 0u) << s.name;
  }
}

}  // namespace
