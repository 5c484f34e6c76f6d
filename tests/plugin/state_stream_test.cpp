// The host's state streams read and written whole, and broken streams refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kit/plugin/state_stream.h"
#include "tools/host/streams.h"

namespace {

// A stream that answers every call with the same figure, whatever it was
// given, and fills what it claims to deliver.
struct FixedAnswer {
  std::int64_t answer;
  int calls = 0;
  clapabi::OutputStream out{this, &write};
  clapabi::InputStream in{this, &read};

  static std::int64_t write(const clapabi::OutputStream* s, const void*, std::uint64_t) {
    auto* self = static_cast<FixedAnswer*>(s->ctx);
    ++self->calls;
    return self->answer;
  }
  static std::int64_t read(const clapabi::InputStream* s, void* buffer, std::uint64_t size) {
    auto* self = static_cast<FixedAnswer*>(s->ctx);
    ++self->calls;
    if (self->answer > 0)
      std::memset(buffer, 'x', std::min<std::uint64_t>(size, static_cast<std::uint64_t>(self->answer)));
    return self->answer;
  }
};

TEST(StateStream, AWriteStopsAtTheFirstAnswerThatIsNoProgress) {
  const std::string text(100, 's');
  struct Case {
    const char* what;
    std::int64_t answer;
  };
  for (const Case& c : {Case{"nothing taken", 0}, Case{"an error", -1},
                        Case{"more taken than given", 101}}) {
    FixedAnswer stream{c.answer};
    EXPECT_FALSE(kit::writeStream(&stream.out, text)) << c.what;
    EXPECT_EQ(stream.calls, 1) << c.what;
  }
  EXPECT_FALSE(kit::writeStream(nullptr, text));
  const clapabi::OutputStream noWrite{nullptr, nullptr};
  EXPECT_FALSE(kit::writeStream(&noWrite, text));
  host::MemoryOutputStream empty;
  EXPECT_TRUE(kit::writeStream(empty.clap(), ""));
  EXPECT_EQ(empty.writeCalls(), 0);
}

TEST(StateStream, AReadRefusesBrokenAndEndlessStreams) {
  FixedAnswer overclaiming{5000};  // more than the 4096 bytes asked
  EXPECT_FALSE(kit::readStream(&overclaiming.in));
  FixedAnswer failing{-2};
  EXPECT_FALSE(kit::readStream(&failing.in));
  EXPECT_FALSE(kit::readStream(nullptr));

  // An endless stream is cut off once it passes what any state could hold.
  FixedAnswer endless{4096};
  EXPECT_FALSE(kit::readStream(&endless.in));
  EXPECT_EQ(endless.calls, (64 << 20) / 4096 + 1);

  host::MemoryInputStream in("kit-state 1\n", {5, std::nullopt});
  EXPECT_EQ(kit::readStream(in.clap()), "kit-state 1\n");
}

}  // namespace
