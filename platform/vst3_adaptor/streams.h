// The host's byte streams as CLAP state streams. The bytes pass unchanged:
// what a VST 3 host saves is exactly what the CLAP plug-in writes.
#pragma once

#include <clapabi/clapabi.h>

#include "vst3abi/base.h"

namespace vst3adaptor {

class StreamWriter {
 public:
  explicit StreamWriter(vst3abi::IBStream* stream);
  const clapabi::OutputStream* clap() const { return &clap_; }

 private:
  static std::int64_t write(const clapabi::OutputStream* s, const void* buffer, std::uint64_t size);
  vst3abi::IBStream* stream_;
  clapabi::OutputStream clap_{};
};

// A read that fails counts as an error, except kResultFalse with nothing
// read, which some hosts answer at the end of a stream.
class StreamReader {
 public:
  explicit StreamReader(vst3abi::IBStream* stream);
  const clapabi::InputStream* clap() const { return &clap_; }

 private:
  static std::int64_t read(const clapabi::InputStream* s, void* buffer, std::uint64_t size);
  vst3abi::IBStream* stream_;
  clapabi::InputStream clap_{};
};

}  // namespace vst3adaptor
