#include "kit/presets/preset_name.h"

namespace kit {

namespace {

bool keptInName(unsigned char byte) {
  if (byte < 0x20 || byte > 0x7E) return false;
  return std::string_view(R"(<>:"/\|?*)").find(static_cast<char>(byte)) == std::string_view::npos;
}

bool trimmedFromEnds(char c) { return c == ' ' || c == '.'; }

}  // namespace

std::string cleanPresetName(std::string_view name) {
  std::string kept;
  kept.reserve(name.size());
  for (char c : name) {
    if (keptInName(static_cast<unsigned char>(c))) kept.push_back(c);
  }
  std::size_t end = kept.size();
  while (end > 0 && trimmedFromEnds(kept[end - 1])) --end;
  std::size_t begin = 0;
  while (begin < end && trimmedFromEnds(kept[begin])) ++begin;
  return kept.substr(begin, end - begin);
}

std::optional<std::string> userPresetNameFromFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".txt";
  if (fileName.size() <= kExtension.size() || !fileName.ends_with(kExtension)) return std::nullopt;
  std::string name(fileName.substr(0, fileName.size() - kExtension.size()));
  if (cleanPresetName(name) != name) return std::nullopt;
  return name;
}

}  // namespace kit
