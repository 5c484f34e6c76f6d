// The system clipboard's text, for pasting into a running text entry.
#pragma once

#include <string>

namespace kit {

// The clipboard's text as UTF-8, or an empty string when it holds no text,
// cannot be read, or its owner does not answer within a short time. Takes
// nothing, keeps nothing and needs no window of ours. What an entry keeps of
// the text is the entry's own typing rule. Main thread only.
std::string clipboardText();

}  // namespace kit
