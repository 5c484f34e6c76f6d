#include "kit/presets/preset_name.h"

namespace kit {

namespace {

bool keptInName(unsigned char byte) {
  if (byte < 0x20 || byte > 0x7E) return false;
  return std::string_view(R"(<>:"/\|?*)").find(static_cast<char>(byte)) == std::string_view::npos;
}

bool trimmedFromEnds(char c) { return c == ' ' || c == '.'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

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

bool isWindowsDeviceName(std::string_view name) {
  std::string_view stem = name.substr(0, name.find('.'));
  while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
  for (std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (equalFolded(stem, device)) return true;
  if (stem.size() != 4 || stem[3] < '1' || stem[3] > '9') return false;
  return equalFolded(stem.substr(0, 3), "com") || equalFolded(stem.substr(0, 3), "lpt");
}

std::string presetFileStem(std::string_view name) {
  std::string clean = cleanPresetName(name);
#if defined(_WIN32)
  if (isWindowsDeviceName(clean)) return {};
#endif
  return clean;
}

std::optional<std::string> userPresetNameFromFileName(std::string_view fileName) {
  constexpr std::string_view kExtension = ".txt";
  if (fileName.size() <= kExtension.size() || !fileName.ends_with(kExtension)) return std::nullopt;
  std::string name(fileName.substr(0, fileName.size() - kExtension.size()));
  if (presetFileStem(name) != name) return std::nullopt;
  return name;
}

}  // namespace kit
