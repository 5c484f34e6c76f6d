#pragma once
// The seven fonts carried inside the module, by the role names the editor
// registers them under. The bytes live for the whole process and belong to
// the module: callers hand them on without copying and never free them.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace fonts {

enum class Role {
  FallbackRegular,
  FallbackMedium,
  Text,
  TextMedium,
  TextBold,
  Mono,
  MonoMedium,
};

inline constexpr std::size_t kRoleCount = 7;

struct Blob {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// The font file of a role, complete and unaltered.
Blob data(Role role);

// "fallback-regular", "fallback-medium", "text", "text-medium", "text-bold",
// "mono", "mono-medium".
std::string_view name(Role role);

// The role whose font supplies glyphs this role's font lacks; none for the
// two fallback fonts themselves.
std::optional<Role> fallback(Role role);

// Every role in the order fonts are registered: the fallbacks first, so each
// font can name its fallback as soon as it is created.
const std::array<Role, kRoleCount>& loadOrder();

}  // namespace fonts
