// File names and environment values as the UTF-8 byte strings the rest of
// the tree passes around. On Windows a std::filesystem::path made from a
// std::string goes through the legacy code page, which cannot hold every
// name (and mangles UTF-8): these build the UTF-16 name from the UTF-8 one
// explicitly. Elsewhere file names are bytes and pass unchanged.
#pragma once

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// The path a UTF-8 name stands for; empty when the name is not valid UTF-8
// on a system that must convert it (an empty path opens nothing).
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
#if defined(_WIN32)
  try {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  } catch (const std::exception&) {
    return {};
  }
#else
  return std::filesystem::path(std::string(utf8));
#endif
}

// A path's name as UTF-8; nothing when it cannot be converted (a Windows
// name with a lone surrogate half).
inline std::optional<std::string> utf8FromPath(const std::filesystem::path& path) {
#if defined(_WIN32)
  try {
    const std::u8string bytes = path.u8string();
    return std::string(bytes.begin(), bytes.end());
  } catch (const std::exception&) {
    return std::nullopt;
  }
#else
  return path.string();
#endif
}

// An environment variable's value as UTF-8 (on Windows read as UTF-16, not
// through the code page); nothing when it is not set.
inline std::optional<std::string> environmentUtf8(const char* name) {
#if defined(_WIN32)
  std::wstring wide;
  for (const char* c = name; *c != '\0'; ++c) wide += static_cast<wchar_t>(static_cast<unsigned char>(*c));
  const wchar_t* value = ::_wgetenv(wide.c_str());
  if (value == nullptr) return std::nullopt;
  return utf8FromPath(std::filesystem::path(value)).value_or(std::string());
#else
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
#endif
}

}  // namespace kit
