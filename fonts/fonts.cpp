#include "fonts/fonts.h"

// Start and one-past-end symbols laid down by embed.S.
extern "C" {
extern const unsigned char kit_font_plex_regular[], kit_font_plex_regular_end[];
extern const unsigned char kit_font_plex_medium[], kit_font_plex_medium_end[];
extern const unsigned char kit_font_grotesk_regular[], kit_font_grotesk_regular_end[];
extern const unsigned char kit_font_grotesk_medium[], kit_font_grotesk_medium_end[];
extern const unsigned char kit_font_grotesk_bold[], kit_font_grotesk_bold_end[];
extern const unsigned char kit_font_mono_regular[], kit_font_mono_regular_end[];
extern const unsigned char kit_font_mono_medium[], kit_font_mono_medium_end[];
}

namespace fonts {
namespace {

struct Entry {
  std::string_view name;
  const unsigned char* begin;
  const unsigned char* end;
  std::optional<Role> fallback;
};

const Entry& entry(Role role) {
  static const std::array<Entry, kRoleCount> table{{
      {"fallback-regular", kit_font_plex_regular, kit_font_plex_regular_end, std::nullopt},
      {"fallback-medium", kit_font_plex_medium, kit_font_plex_medium_end, std::nullopt},
      {"text", kit_font_grotesk_regular, kit_font_grotesk_regular_end, Role::FallbackRegular},
      {"text-medium", kit_font_grotesk_medium, kit_font_grotesk_medium_end, Role::FallbackMedium},
      {"text-bold", kit_font_grotesk_bold, kit_font_grotesk_bold_end, Role::FallbackMedium},
      {"mono", kit_font_mono_regular, kit_font_mono_regular_end, Role::FallbackRegular},
      {"mono-medium", kit_font_mono_medium, kit_font_mono_medium_end, Role::FallbackMedium},
  }};
  return table[static_cast<std::size_t>(role)];
}

}  // namespace

Blob data(Role role) {
  const Entry& e = entry(role);
  return {e.begin, static_cast<std::size_t>(e.end - e.begin)};
}

std::string_view name(Role role) { return entry(role).name; }

std::optional<Role> fallback(Role role) { return entry(role).fallback; }

const std::array<Role, kRoleCount>& loadOrder() {
  static const std::array<Role, kRoleCount> order{
      Role::FallbackRegular, Role::FallbackMedium, Role::Text, Role::TextMedium,
      Role::TextBold,        Role::Mono,           Role::MonoMedium};
  return order;
}

}  // namespace fonts
