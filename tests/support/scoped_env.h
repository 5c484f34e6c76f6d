// Environment variables a test sets for its own run and puts back after it.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// Sets (or, given nothing, unsets) one variable and restores what it was
// when the object ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Points KIT_PRESETS at a folder that does not exist while it lives: a
// plug-in made meanwhile finds no presets or favourites and cannot touch
// the user's own.
class NoPresetFolder : public ScopedEnv {
 public:
  NoPresetFolder() : ScopedEnv("KIT_PRESETS", "/nonexistent/kit-test-presets") {}
};

}  // namespace test_support
