// The "favourites.list" file: one preset name and a line feed per line,
// names in ascending byte order.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace kit {

// Splits at line feeds, drops one carriage return at the end of each line,
// skips empty lines and keeps every other line as it is; a last line without
// a line feed counts too. Any bytes are accepted.
std::set<std::string> parseFavourites(std::string_view bytes);

// The file's content for a set. A name the file cannot hold so that it reads
// back as itself (empty, holding a line feed, or ending in a carriage return)
// is left out: written, it would come back as other names on the next read.
std::string formatFavourites(const std::set<std::string>& names);

// True when the name survives a write and a read of the file unchanged.
bool storableFavourite(std::string_view name);

// The set on disk: empty when the file does not exist, nothing when it exists
// but cannot be read (its content is then unknown and must not be replaced).
std::optional<std::set<std::string>> readFavouritesFile(const std::filesystem::path& path);

}  // namespace kit
