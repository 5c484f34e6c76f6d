#include "platform/vst3_adaptor/streams.h"

#include <algorithm>

namespace vst3adaptor {

using namespace vst3abi;

namespace {
constexpr std::uint64_t kMaxCall = 0x7FFFFFFF;
}

StreamWriter::StreamWriter(IBStream* stream) : stream_(stream) {
  clap_.ctx = this;
  clap_.write = &write;
}

std::int64_t StreamWriter::write(const clapabi::OutputStream* s, const void* buffer,
                                 std::uint64_t size) {
  auto* self = static_cast<StreamWriter*>(s->ctx);
  const auto n = static_cast<int32>(std::min(size, kMaxCall));
  int32 written = 0;
  // The interface's write takes a non-const buffer; it only reads it.
  const tresult r = self->stream_->write(const_cast<void*>(buffer), n, &written);
  if (r != kResultOk || written < 0 || written > n) return -1;
  return written;
}

StreamReader::StreamReader(IBStream* stream) : stream_(stream) {
  clap_.ctx = this;
  clap_.read = &read;
}

std::int64_t StreamReader::read(const clapabi::InputStream* s, void* buffer, std::uint64_t size) {
  auto* self = static_cast<StreamReader*>(s->ctx);
  const auto n = static_cast<int32>(std::min(size, kMaxCall));
  int32 got = 0;
  const tresult r = self->stream_->read(buffer, n, &got);
  if (r == kResultFalse && got == 0) return 0;
  if (r != kResultOk || got < 0 || got > n) return -1;
  return got;
}

}  // namespace vst3adaptor
