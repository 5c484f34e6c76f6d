// Arbitrary bytes as preset names, folder entries and a "favourites.list":
// cleaned names are always one safe file-name component, and favourites
// written and read back are the same set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "kit/presets/favourites_file.h"
#include "kit/presets/preset_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const std::string clean = kit::cleanPresetName(bytes);
  FUZZ_CHECK(kit::cleanPresetName(clean) == clean);
  FUZZ_CHECK(clean != "." && clean != "..");
  for (char c : clean) {
    FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
    FUZZ_CHECK(std::string_view("<>:\"/\\|?*").find(c) == std::string_view::npos);
  }
  if (!clean.empty()) {
    FUZZ_CHECK(clean.front() != ' ' && clean.front() != '.');
    FUZZ_CHECK(clean.back() != ' ' && clean.back() != '.');
    const auto back = kit::userPresetNameFromFileName(clean + ".txt");
    FUZZ_CHECK(back && *back == clean);
  }

  const auto names = kit::parseFavourites(bytes);
  for (const std::string& n : names) FUZZ_CHECK(!n.empty() && n.find('\n') == std::string::npos);
  std::set<std::string> storable;
  for (const std::string& n : names)
    if (kit::storableFavourite(n)) storable.insert(n);
  FUZZ_CHECK(kit::parseFavourites(kit::formatFavourites(names)) == storable);
  return 0;
}
