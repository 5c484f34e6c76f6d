// In-memory state streams, as a host hands them to a plug-in's state save
// and load. Both can be told to behave like slow or failing storage so that
// a plug-in's chunking and error paths can be exercised.
#pragma once

#include <clapabi/clapabi.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct OutputStreamOptions {
  // Largest number of bytes one write call takes; 0 takes everything.
  std::size_t maxPerCall = 0;
  // When set, the stream takes this many bytes in total (a call that
  // crosses the mark is shortened to end there) and then fails every call.
  std::optional<std::size_t> failAfter;
  // What a failing write returns; 0 and negative values both count as
  // failure to a plug-in.
  std::int64_t failResult = -1;
};

// Collects every byte written to it.
class MemoryOutputStream {
 public:
  explicit MemoryOutputStream(OutputStreamOptions options = {});
  MemoryOutputStream(const MemoryOutputStream&) = delete;
  MemoryOutputStream& operator=(const MemoryOutputStream&) = delete;

  const clapabi::OutputStream* clap() const { return &stream_; }
  const std::string& bytes() const { return bytes_; }
  int writeCalls() const { return writeCalls_; }
  int failedCalls() const { return failedCalls_; }

 private:
  static std::int64_t write(const clapabi::OutputStream* stream, const void* buffer,
                            std::uint64_t size);

  OutputStreamOptions options_;
  clapabi::OutputStream stream_{};
  std::string bytes_;
  int writeCalls_ = 0;
  int failedCalls_ = 0;
};

struct InputStreamOptions {
  // Largest number of bytes one read call delivers; 0 delivers all asked.
  std::size_t maxPerCall = 0;
  // When set, reads deliver bytes up to this offset (a call that crosses it
  // is shortened to end there) and every later call returns -1.
  std::optional<std::size_t> failAt;
};

// Delivers given bytes, then 0 for every further read.
class MemoryInputStream {
 public:
  explicit MemoryInputStream(std::string bytes, InputStreamOptions options = {});
  MemoryInputStream(const MemoryInputStream&) = delete;
  MemoryInputStream& operator=(const MemoryInputStream&) = delete;

  const clapabi::InputStream* clap() const { return &stream_; }
  std::size_t position() const { return position_; }
  int readCalls() const { return readCalls_; }
  // Read calls made after the stream had reported its end (returned 0).
  int readsAfterEnd() const { return readsAfterEnd_; }

 private:
  static std::int64_t read(const clapabi::InputStream* stream, void* buffer,
                           std::uint64_t size);

  std::string bytes_;
  InputStreamOptions options_;
  clapabi::InputStream stream_{};
  std::size_t position_ = 0;
  int readCalls_ = 0;
  bool ended_ = false;
  int readsAfterEnd_ = 0;
};

}  // namespace host
