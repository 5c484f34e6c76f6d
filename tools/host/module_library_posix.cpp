#include <dlfcn.h>

#include "tools/host/module_library.h"

namespace host {

const char* const kLibraryKind = "shared object";

std::filesystem::path libraryPath(const std::string& utf8) { return std::filesystem::path(utf8); }

std::string libraryPathText(const std::filesystem::path& path) { return path.string(); }

void* openLibrary(const std::filesystem::path& file, std::string& why) {
  dlerror();
  void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = dlerror();
    why = reason != nullptr ? reason : "no reason given";
  }
  return library;
}

void* librarySymbol(void* library, const char* name) { return dlsym(library, name); }

void closeLibrary(void* library) { dlclose(library); }

}  // namespace host
