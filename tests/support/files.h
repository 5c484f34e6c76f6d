// Whole files as the tests write and read them back.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace test_support {

// Replaces the file with exactly these bytes.
void writeFile(const std::filesystem::path& path, std::string_view bytes);

// The file's bytes; nothing for a missing file or a folder.
std::optional<std::string> fileBytes(const std::filesystem::path& path);

// Every name in a folder, so that a test sees any temporary file left behind.
std::set<std::string> folderNames(const std::filesystem::path& folder);

// Root writes into read-only folders all the same, so tests of a refused
// write skip for it.
bool runningAsRoot();

}  // namespace test_support
