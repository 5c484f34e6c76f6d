// Puts the process into a locale with a decimal comma, as a host may have
// done before it loads a plug-in, and puts the old one back afterwards.
#pragma once

#include <locale>
#include <optional>
#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace kit::test {

// The C++ global locale, with a numeric facet that uses a decimal comma.
class CommaCppLocale {
 public:
  CommaCppLocale();
  ~CommaCppLocale();
  CommaCppLocale(const CommaCppLocale&) = delete;
  CommaCppLocale& operator=(const CommaCppLocale&) = delete;

 private:
  std::locale previous_;
};

// The C library's locale (what printf and strtod follow), switched to a
// German one. When the system has none installed, one is compiled from the
// system's locale sources into a scratch folder; ok() is false when that is
// not possible either.
class CommaCLocale {
 public:
  CommaCLocale();
  ~CommaCLocale();
  CommaCLocale(const CommaCLocale&) = delete;
  CommaCLocale& operator=(const CommaCLocale&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string previous_;
  std::optional<test_support::TempFolder> scratch_;  // a compiled locale's folder
  std::optional<test_support::ScopedEnv> locpath_;    // pointing there
  bool ok_ = false;
};

}  // namespace kit::test
