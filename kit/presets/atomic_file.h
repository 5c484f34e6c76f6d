// Replacing a file so that readers see either the old or the new content.
#pragma once

#include <filesystem>
#include <string_view>

namespace kit {

// Writes the bytes to a fresh temporary file beside the target, flushes it to
// the disk and renames it over the target. On any failure the temporary file
// is removed, the target keeps its old content and the result is false.
// Temporary names start with "." and end in ".tmp" (never ".txt", so preset
// listings never show them), and are unique per write, so several instances
// may write into one folder at once. The folder must already exist.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kit
