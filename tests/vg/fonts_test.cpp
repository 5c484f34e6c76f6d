// The embedded fonts: every role present, complete, and named as the
// editor registers them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "fonts/fonts.h"

namespace {

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

TEST(Fonts, RolesAndFallbacks) {
  struct Case {
    fonts::Role role;
    const char* name;
    const char* fallback;  // empty: none
    const char* family;
  };
  const Case cases[] = {
      {fonts::Role::FallbackRegular, "fallback-regular", "", "IBM Plex Sans"},
      {fonts::Role::FallbackMedium, "fallback-medium", "", "IBM Plex Sans"},
      {fonts::Role::Text, "text", "fallback-regular", "Space Grotesk"},
      {fonts::Role::TextMedium, "text-medium", "fallback-medium", "Space Grotesk"},
      {fonts::Role::TextBold, "text-bold", "fallback-medium", "Space Grotesk"},
      {fonts::Role::Mono, "mono", "fallback-regular", "JetBrains Mono"},
      {fonts::Role::MonoMedium, "mono-medium", "fallback-medium", "JetBrains Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fonts::name(c.role), c.name);
    const auto fb = fonts::fallback(c.role);
    EXPECT_EQ(fb ? std::string(fonts::name(*fb)) : std::string(), c.fallback);
    const fonts::Blob blob = fonts::data(c.role);
    ASSERT_NE(blob.data, nullptr);
    ASSERT_GT(blob.size, 50000u);
    EXPECT_EQ(be32(blob.data), 0x00010000u) << "a TrueType file";
    // The last table the directory names ends inside the blob.
    const std::size_t tables = (std::size_t{blob.data[4]} << 8) | blob.data[5];
    std::size_t end = 0;
    for (std::size_t i = 0; i < tables; ++i) {
      const unsigned char* rec = blob.data + 12 + 16 * i;
      end = std::max<std::size_t>(end, be32(rec + 8) + be32(rec + 12));
    }
    EXPECT_LE(end, blob.size);
    EXPECT_GE(end + 4, blob.size) << "nothing cut off, nothing appended";
    // The family name appears in the name table (UTF-16 big-endian).
    std::string wide;
    for (const char* p = c.family; *p != 0; ++p) wide += std::string{'\0', *p};
    const std::string bytes(reinterpret_cast<const char*>(blob.data), blob.size);
    EXPECT_NE(bytes.find(wide), std::string::npos);
  }
}

TEST(Fonts, LoadOrderRegistersFallbacksFirst) {
  std::set<fonts::Role> seen;
  for (fonts::Role r : fonts::loadOrder()) {
    if (auto fb = fonts::fallback(r)) {
      EXPECT_TRUE(seen.count(*fb)) << fonts::name(r);
    }
    EXPECT_TRUE(seen.insert(r).second) << "each role once";
  }
  EXPECT_EQ(seen.size(), fonts::kRoleCount);
}

}  // namespace
