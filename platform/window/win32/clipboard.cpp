// The Windows clipboard's Unicode text. The clipboard keeps the data itself,
// so nobody is asked and nothing is waited for: the timeout has no use here.
// A clipboard that another program holds open gives no text.
#include <windows.h>

#include <string>

#include "platform/window/clipboard.h"

namespace native {

std::string clipboardText(std::chrono::milliseconds) {
  if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(nullptr)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Up to the terminating zero, which the count includes.
      const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
      if (size > 1) {
        text.resize(static_cast<std::size_t>(size));
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(size - 1));
      }
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

}  // namespace native
