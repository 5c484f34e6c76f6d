// The system's side of loading a module file: a shared object through the
// dynamic loader on POSIX systems, a DLL through LoadLibrary on Windows.
#pragma once

#include <filesystem>
#include <string>

namespace host {

// What the system calls such a file, for messages.
extern const char* const kLibraryKind;

// The file a UTF-8 path names (on Windows through UTF-16, never the code
// page), and back: the text a module's init is given.
std::filesystem::path libraryPath(const std::string& utf8);
std::string libraryPathText(const std::filesystem::path& path);

// Loads the file with every symbol bound at once, so that one the module
// needs but nobody provides fails here, not in the middle of a later call.
// Null with the system's reason in why.
void* openLibrary(const std::filesystem::path& file, std::string& why);
void* librarySymbol(void* library, const char* name);
void closeLibrary(void* library);

}  // namespace host
