// Reading a small file whole, telling "not there" apart from "unreadable".
#pragma once

#include <filesystem>
#include <string>

namespace kit {

struct FileContent {
  enum class Status { Read, Missing, Unreadable };
  Status status = Status::Missing;
  std::string bytes;  // the whole file, unchanged, when status is Read

  bool read() const { return status == Status::Read; }
};

// Binary read of the whole file. Missing means no file of that name exists;
// anything else that stops the read (a directory, no permission, an I/O
// error) is Unreadable, so callers never mistake it for an empty file.
FileContent readWholeFile(const std::filesystem::path& path);

}  // namespace kit
