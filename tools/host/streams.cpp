#include "tools/host/streams.h"

#include <algorithm>
#include <cstring>

namespace host {

MemoryOutputStream::MemoryOutputStream(OutputStreamOptions options) : options_(options) {
  stream_.ctx = this;
  stream_.write = &MemoryOutputStream::write;
}

std::int64_t MemoryOutputStream::write(const clapabi::OutputStream* stream, const void* buffer,
                                       std::uint64_t size) {
  auto& self = *static_cast<MemoryOutputStream*>(stream->ctx);
  ++self.writeCalls_;
  std::uint64_t take = size;
  if (self.options_.maxPerCall != 0) take = std::min<std::uint64_t>(take, self.options_.maxPerCall);
  if (self.options_.failAfter) {
    const std::size_t room = *self.options_.failAfter - std::min(*self.options_.failAfter,
                                                                 self.bytes_.size());
    if (room == 0) {
      ++self.failedCalls_;
      return self.options_.failResult;
    }
    take = std::min<std::uint64_t>(take, room);
  }
  if (take > 0) {
    if (buffer == nullptr) {
      ++self.failedCalls_;
      return -1;
    }
    self.bytes_.append(static_cast<const char*>(buffer), static_cast<std::size_t>(take));
  }
  return static_cast<std::int64_t>(take);
}

MemoryInputStream::MemoryInputStream(std::string bytes, InputStreamOptions options)
    : bytes_(std::move(bytes)), options_(options) {
  stream_.ctx = this;
  stream_.read = &MemoryInputStream::read;
}

std::int64_t MemoryInputStream::read(const clapabi::InputStream* stream, void* buffer,
                                     std::uint64_t size) {
  auto& self = *static_cast<MemoryInputStream*>(stream->ctx);
  ++self.readCalls_;
  std::size_t end = self.bytes_.size();
  if (self.options_.failAt) {
    if (self.position_ >= *self.options_.failAt) return -1;
    end = std::min(end, *self.options_.failAt);
  }
  if (self.ended_) ++self.readsAfterEnd_;
  std::uint64_t give = std::min<std::uint64_t>(size, end - self.position_);
  if (self.options_.maxPerCall != 0) give = std::min<std::uint64_t>(give, self.options_.maxPerCall);
  if (give == 0) {
    // Nothing left (or nothing asked): the end of the stream.
    if (self.position_ >= self.bytes_.size()) self.ended_ = true;
    return 0;
  }
  if (buffer == nullptr) return -1;
  std::memcpy(buffer, self.bytes_.data() + self.position_, static_cast<std::size_t>(give));
  self.position_ += static_cast<std::size_t>(give);
  return static_cast<std::int64_t>(give);
}

}  // namespace host
