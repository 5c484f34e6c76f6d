// A private folder for the files one test makes, removed with everything in
// it when the test ends.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace test_support {

// Created empty under the system's temporary folder with a name of its own
// (prefix-XXXXXX), so no two tests or test programs ever share one. Read-only
// folders inside are made writable again so that the removal takes them too.
// When no folder can be made, path() is empty and ok() false.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "kit-test");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
