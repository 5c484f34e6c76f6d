#include "kit/presets/favourites_file.h"

#include "kit/presets/file_read.h"

namespace kit {

std::set<std::string> parseFavourites(std::string_view bytes) {
  std::set<std::string> names;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) names.emplace(line);
  }
  return names;
}

bool storableFavourite(std::string_view name) {
  return !name.empty() && name.find('\n') == std::string_view::npos && !name.ends_with('\r');
}

std::string formatFavourites(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) {
    if (!storableFavourite(name)) continue;
    text += name;
    text += '\n';
  }
  return text;
}

std::optional<std::set<std::string>> readFavouritesFile(const std::filesystem::path& path) {
  FileContent file = readWholeFile(path);
  switch (file.status) {
    case FileContent::Status::Read: return parseFavourites(file.bytes);
    case FileContent::Status::Missing: return std::set<std::string>{};
    case FileContent::Status::Unreadable: break;
  }
  return std::nullopt;
}

}  // namespace kit
