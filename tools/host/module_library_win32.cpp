#include <windows.h>

#include <exception>

#include "tools/host/module_library.h"

namespace host {

const char* const kLibraryKind = "DLL";

std::filesystem::path libraryPath(const std::string& utf8) {
  try {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
  } catch (const std::exception&) {
    return {};  // not UTF-8: names no file
  }
}

std::string libraryPathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

void* openLibrary(const std::filesystem::path& file, std::string& why) {
  // Windows binds a DLL's imports when it loads. No error box for a file
  // that is no DLL: a host reports the failure itself.
  const UINT previous = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE library = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  const DWORD error = ::GetLastError();
  ::SetErrorMode(previous);
  if (library == nullptr) {
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    why = "error " + std::to_string(error);
    if (length > 0 && text != nullptr) {
      std::wstring message(text, length);
      while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
      why += ": " + libraryPathText(std::filesystem::path(message));
    }
    if (text != nullptr) ::LocalFree(text);
  }
  return library;
}

void* librarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void closeLibrary(void* library) { ::FreeLibrary(static_cast<HMODULE>(library)); }

}  // namespace host
