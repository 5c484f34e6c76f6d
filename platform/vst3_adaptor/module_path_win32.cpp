// Windows names files in UTF-16; the CLAP entry takes UTF-8. The name is
// converted here, never through the legacy code page, which cannot hold
// every name.
#include <windows.h>

#include <string>

#include "platform/vst3_adaptor/module_state.h"
#include "vst3abi/utf16.h"

// The linker's name for the first byte of the module this code is in: its
// handle.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace vst3adaptor {

std::string findModulePath() {
  // Longer than any name Windows gives a loaded module.
  constexpr std::size_t kLongestName = 32768;
  const HMODULE self = reinterpret_cast<HMODULE>(&__ImageBase);
  // A name cut short fills the whole buffer: try again with a larger one.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(self, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    if (name.size() >= kLongestName) return {};
    name.resize(name.size() * 2);
  }
  const std::u16string units(name.begin(), name.end());
  return vst3abi::utf8FromUtf16(units.c_str(), units.size());
}

}  // namespace vst3adaptor
