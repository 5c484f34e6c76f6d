#include <gtest/gtest.h>

#include <vector>

#include "tests/host/tiny_fixture.h"
#include "tools/host/streams.h"

namespace {

std::int64_t write(host::MemoryOutputStream& s, const std::string& bytes) {
  return s.clap()->write(s.clap(), bytes.data(), bytes.size());
}

std::int64_t read(host::MemoryInputStream& s, std::string& into, std::size_t size) {
  std::vector<char> buffer(size + 1, '#');
  const std::int64_t got = s.clap()->read(s.clap(), buffer.data(), size);
  if (got > 0) into.append(buffer.data(), static_cast<std::size_t>(got));
  EXPECT_EQ(buffer[size], '#') << "read past the size asked for";
  return got;
}

struct OutputCase {
  const char* what;
  host::OutputStreamOptions options;
  std::vector<std::string> writes;
  std::vector<std::int64_t> results;
  std::string kept;
};

TEST(MemoryOutputStream, TakesBytesInPiecesAndFailsWhereTold) {
  const OutputCase cases[] = {
      {"everything", {}, {"abc", "", "defgh"}, {3, 0, 5}, "abcdefgh"},
      {"one byte a call", {1, {}, -1}, {"abc", "bc", "c"}, {1, 1, 1}, "abc"},
      {"three a call", {3, {}, -1}, {"abcdefg", "defg", "g"}, {3, 3, 1}, "abcdefg"},
      {"fails after 4", {0, 4, -1}, {"abc", "defg", "x"}, {3, 1, -1}, "abcd"},
      {"fails at once", {0, 0, -1}, {"abc"}, {-1}, ""},
      {"refuses with 0", {2, 3, 0}, {"abcd", "cd", "d"}, {2, 1, 0}, "abc"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::MemoryOutputStream s(c.options);
    std::vector<std::int64_t> results;
    for (const auto& w : c.writes) results.push_back(write(s, w));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(s.bytes(), c.kept);
    EXPECT_EQ(s.writeCalls(), static_cast<int>(c.writes.size()));
  }
}

struct InputCase {
  const char* what;
  host::InputStreamOptions options;
  std::size_t ask;
  std::vector<std::int64_t> results;  // of successive reads
  std::string delivered;
};

TEST(MemoryInputStream, DeliversInPiecesThenEndsOrFails) {
  const InputCase cases[] = {
      {"all at once", {}, 100, {6, 0, 0}, "abcdef"},
      {"asked in twos", {}, 2, {2, 2, 2, 0}, "abcdef"},
      {"one byte a call", {1, {}}, 100, {1, 1, 1, 1, 1, 1, 0}, "abcdef"},
      {"four a call", {4, {}}, 100, {4, 2, 0}, "abcdef"},
      {"fails at 3", {0, 3}, 100, {3, -1, -1}, "abc"},
      {"fails at 3 in twos", {2, 3}, 100, {2, 1, -1}, "abc"},
      {"fails at once", {0, 0}, 100, {-1}, ""},
      {"fail point past the end", {0, 50}, 100, {6, 0}, "abcdef"},
  };
  for (const InputCase& c : cases) {
    SCOPED_TRACE(c.what);
    host::MemoryInputStream s("abcdef", c.options);
    std::string delivered;
    std::vector<std::int64_t> results;
    for (std::size_t i = 0; i < c.results.size(); ++i) results.push_back(read(s, delivered, c.ask));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(delivered, c.delivered);
  }
}

TEST(MemoryInputStream, CountsReadsAfterTheEnd) {
  host::MemoryInputStream s("ab");
  std::string got;
  read(s, got, 8);
  EXPECT_EQ(s.readsAfterEnd(), 0);
  read(s, got, 8);  // reports the end
  EXPECT_EQ(s.readsAfterEnd(), 0);
  read(s, got, 8);
  EXPECT_EQ(s.readsAfterEnd(), 1);
  EXPECT_EQ(s.readCalls(), 3);
}

// The plug-in's state through streams that deliver and take little at a time.
using StateStreams = tiny::Fixture;

TEST_F(StateStreams, StateSurvivesOneBytePiecesBothWays) {
  set(tiny::kLatency, 36);
  set(tiny::kEcho, 0.125);
  const auto whole = instance->saveState();
  ASSERT_TRUE(whole);
  host::MemoryOutputStream bytewise({1, {}, -1});
  ASSERT_TRUE(instance->saveState(bytewise));
  EXPECT_EQ(bytewise.bytes(), *whole);
  EXPECT_EQ(bytewise.writeCalls(), static_cast<int>(whole->size()));

  set(tiny::kLatency, 0);
  set(tiny::kEcho, 0);
  host::MemoryInputStream in(*whole, {1, {}});
  ASSERT_TRUE(instance->loadState(in));
  EXPECT_EQ(readout(tiny::kLatency), 36.0);
  EXPECT_EQ(readout(tiny::kEcho), 0.125);
  EXPECT_EQ(in.readsAfterEnd(), 0);
}

TEST_F(StateStreams, FailingStreamsFailTheSaveAndLeaveTheLoadUnapplied) {
  set(tiny::kLatency, 36);
  const std::string whole = instance->saveState().value();
  host::MemoryOutputStream full({0, 10, -1});
  EXPECT_FALSE(instance->saveState(full));
  EXPECT_EQ(full.bytes(), whole.substr(0, 10));
  host::MemoryOutputStream refusing({0, 0, 0});
  EXPECT_FALSE(instance->saveState(refusing));

  set(tiny::kLatency, 5);
  host::MemoryInputStream broken(whole, {3, whole.size() - 2});
  EXPECT_FALSE(instance->loadState(broken));
  EXPECT_EQ(readout(tiny::kLatency), 5.0);
  EXPECT_FALSE(instance->loadState("not a tiny state"));
  EXPECT_TRUE(instance->loadState(whole));
  EXPECT_EQ(readout(tiny::kLatency), 36.0);
}

}  // namespace
