#include "kit/ui/clipboard.h"

#include <chrono>

#include "platform/window/clipboard.h"

namespace kit {

// Long enough for any owner that is alive, short enough that a hung one
// stalls the editor only briefly: the paste runs on the main thread.
constexpr std::chrono::milliseconds kOwnerAnswerTime{200};

std::string clipboardText() { return native::clipboardText(kOwnerAnswerTime); }

}  // namespace kit
