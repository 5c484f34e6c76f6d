#include "tests/values/comma_locale.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace kit::test {
namespace {

struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

bool hasDecimalComma() { return std::string_view(std::localeconv()->decimal_point) == ","; }

bool trySetLocale(const char* name) {
  return std::setlocale(LC_ALL, name) != nullptr && hasDecimalComma();
}

}  // namespace

CommaCppLocale::CommaCppLocale() : previous_(std::locale()) {
  std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
}

CommaCppLocale::~CommaCppLocale() { std::locale::global(previous_); }

CommaCLocale::CommaCLocale() {
  const char* current = std::setlocale(LC_ALL, nullptr);
  previous_ = current != nullptr ? current : "C";

  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8"}) {
    if (trySetLocale(name)) {
      ok_ = true;
      return;
    }
  }
  // No such locale installed: compile one where only this process looks.
  scratch_.emplace("kit-locale");
  if (!scratch_->ok()) return;
  const std::string folder = scratch_->path().string();
  const std::string command =
      "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  [[maybe_unused]] const int status = std::system(command.c_str());  // warnings are not fatal
  locpath_.emplace("LOCPATH", folder);
  ok_ = trySetLocale("de_DE.UTF-8");
}

// The locale first, while LOCPATH still finds its files; then the members
// put LOCPATH back and remove the folder.
CommaCLocale::~CommaCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }

}  // namespace kit::test
