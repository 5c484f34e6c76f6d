#pragma once
// The system clipboard's text, read without any window of the caller's.
#include <chrono>
#include <string>

namespace native {

// The clipboard's text as UTF-8: on X11 the CLIPBOARD selection, asked for as
// UTF-8 text (or as Latin-1 text from an owner that offers only that). Empty
// when there is no display, no owner, no text, or no answer within timeout.
// Opens a display connection and a small invisible window of its own for the
// one request and closes both before returning, so it keeps nothing and can
// be called from anywhere on the main thread.
std::string clipboardText(std::chrono::milliseconds timeout);

}  // namespace native
