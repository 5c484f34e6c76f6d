#include "tests/support/scoped_env.h"

#include <cstdlib>

#include "kit/base/utf8_path.h"

#if defined(_WIN32)
#include <filesystem>
#endif

namespace test_support {

namespace {

#if defined(_WIN32)
// Through the C library's wide environment, which the code reads, with the
// value's UTF-8 turned into UTF-16 (the code page could not hold every
// name). Windows' C library removes a variable set to an empty value.
std::wstring wide(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).wstring();
}
void setVariable(const char* name, const std::string& value) { ::_wputenv_s(wide(name).c_str(), wide(value).c_str()); }
void unsetVariable(const char* name) { ::_wputenv_s(wide(name).c_str(), L""); }
#else
void setVariable(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }
void unsetVariable(const char* name) { ::unsetenv(name); }
#endif

}  // namespace

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  old_ = kit::environmentUtf8(name);
  if (value) {
    setVariable(name, *value);
  } else {
    unsetVariable(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setVariable(name_, *old_);
  } else {
    unsetVariable(name_);
  }
}

}  // namespace test_support
