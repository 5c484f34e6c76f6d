// Arbitrary bytes as a saved state: the reader must never crash, must leave
// only finite in-range values behind, and what it read must write, read and
// write again to the same bytes. Escaping rides along on the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_table.h"
#include "kit/values/state_text.h"

namespace {

using namespace kit;

bool sameValues(const ParamStore& a, const ParamStore& b) {
  for (std::size_t i = 0; i < a.size(); ++i)
    if (formatNumber(a.valueAt(i)) != formatNumber(b.valueAt(i))) return false;
  return true;
}

void checkStore(const ParamStore& store) {
  for (std::size_t i = 0; i < store.size(); ++i) {
    const ParamInfo& row = store.table()[i];
    const double v = store.valueAt(i);
    FUZZ_CHECK(std::isfinite(v));
    FUZZ_CHECK(v >= row.min && v <= row.max);
    if (row.stepped()) FUZZ_CHECK(v == std::round(v));
  }
}

void checkEscaping(std::string_view text) {
  const std::string escaped = escapeText(text);
  FUZZ_CHECK(escaped.find('\n') == std::string::npos);
  FUZZ_CHECK(escaped.find('\r') == std::string::npos);
  std::string withoutCr;
  for (char c : text)
    if (c != '\r') withoutCr += c;
  FUZZ_CHECK(unescapeText(escaped) == withoutCr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  ParamStore store(fuzz::kFuzzTable);
  const ParamStore defaults(fuzz::kFuzzTable);
  const std::vector<NumberEntry> before{{"before", 1}};
  std::vector<NumberEntry> numbers = before;
  std::vector<TextEntry> texts;
  const bool ok = readStateText(text, store, numbers, &texts);
  FUZZ_CHECK(ok == text.starts_with("kit-state 1"));
  checkStore(store);
  checkEscaping(text);
  if (!ok) {
    FUZZ_CHECK(sameValues(store, defaults));
    FUZZ_CHECK(numbers == before);
    FUZZ_CHECK(texts.empty());
    return 0;
  }
  for (const NumberEntry& n : numbers) {
    FUZZ_CHECK(std::isfinite(n.value));
    FUZZ_CHECK(!n.key.starts_with("text."));
    FUZZ_CHECK(findParamByKey(fuzz::kFuzzTable, n.key) == nullptr);
  }
  for (const TextEntry& t : texts) FUZZ_CHECK(t.value.find('\n') == std::string::npos);

  // Without a text list the same parameters and numbers come out.
  ParamStore plain(fuzz::kFuzzTable);
  std::vector<NumberEntry> plainNumbers;
  FUZZ_CHECK(readStateText(text, plain, plainNumbers, nullptr));
  FUZZ_CHECK(sameValues(store, plain));
  FUZZ_CHECK(plainNumbers == numbers);

  const std::string saved = writeStateText(store, numbers, texts);
  ParamStore again(fuzz::kFuzzTable);
  std::vector<NumberEntry> againNumbers;
  std::vector<TextEntry> againTexts;
  FUZZ_CHECK(readStateText(saved, again, againNumbers, &againTexts));
  FUZZ_CHECK(sameValues(store, again));
  FUZZ_CHECK(writeStateText(again, againNumbers, againTexts) == saved);
  return 0;
}
