// File paths as the preset calls of CLAP carry them: UTF-8 text, whatever
// the platform's narrow file-name encoding is.
#pragma once

#include <filesystem>
#include <string>

namespace kit {

std::filesystem::path pathFromUtf8(const char* text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace kit
