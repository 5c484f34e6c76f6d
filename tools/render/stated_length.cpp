#include "tools/render/stated_length.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace render {

namespace {

// Enough for any file that is really WAV or AIFF; a walk that goes on
// longer is reading something else.
constexpr int kMostChunks = 4096;

struct Bytes {
  int fd;
  std::uint64_t size;

  bool read(std::uint64_t at, void* into, std::size_t n) const {
    if (at + n > size) return false;
    return ::pread(fd, into, n, static_cast<off_t>(at)) == static_cast<ssize_t>(n);
  }
};

std::uint32_t number(const unsigned char* p, std::size_t bytes, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i)
    value |= static_cast<std::uint32_t>(p[bigEndian ? bytes - 1 - i : i]) << (8 * i);
  return value;
}

// The encodings whose frames all take the same number of bytes.
bool fixedSizeFrames(int sub) {
  switch (sub) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW: return true;
    default: return false;
  }
}

// Calls visit(id, payload offset, payload size) for each chunk after the
// 12-byte form header until visit returns true.
template <class Visit>
void walkChunks(const Bytes& file, bool bigEndian, Visit visit) {
  std::uint64_t at = 12;
  for (int i = 0; i < kMostChunks; ++i) {
    unsigned char head[8];
    if (!file.read(at, head, sizeof head)) return;
    const std::uint32_t size = number(head + 4, 4, bigEndian);
    if (visit(head, at + 8, size)) return;
    at += 8 + static_cast<std::uint64_t>(size) + (size & 1u);  // chunks are padded to even sizes
  }
}

std::optional<std::uint64_t> wavFrames(const Bytes& file, bool bigEndian) {
  std::uint32_t blockAlign = 0;
  std::optional<std::uint64_t> frames;
  walkChunks(file, bigEndian, [&](const unsigned char* id, std::uint64_t at, std::uint32_t size) {
    if (std::memcmp(id, "fmt ", 4) == 0 && size >= 16) {
      unsigned char fmt[16];
      if (file.read(at, fmt, sizeof fmt)) blockAlign = number(fmt + 12, 2, bigEndian);
      return false;
    }
    if (std::memcmp(id, "data", 4) != 0) return false;
    // 0 and all ones are what writers leave while the length is still open.
    if (blockAlign > 0 && size != 0 && size != 0xFFFFFFFFu) frames = size / blockAlign;
    return true;
  });
  return frames;
}

std::optional<std::uint64_t> aiffFrames(const Bytes& file) {
  std::optional<std::uint64_t> frames;
  walkChunks(file, true, [&](const unsigned char* id, std::uint64_t at, std::uint32_t size) {
    if (std::memcmp(id, "COMM", 4) != 0 || size < 6) return false;
    unsigned char comm[6];
    if (file.read(at, comm, sizeof comm) && number(comm + 2, 4, true) > 0)
      frames = number(comm + 2, 4, true);
    return true;
  });
  return frames;
}

}  // namespace

std::optional<std::uint64_t> statedFrames(int fd, int sndfileFormat) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::nullopt;
  const Bytes file{fd, static_cast<std::uint64_t>(st.st_size)};
  std::array<char, 12> form{};
  if (!file.read(0, form.data(), form.size())) return std::nullopt;
  const auto is = [&](std::size_t at, const char* tag) { return std::memcmp(form.data() + at, tag, 4) == 0; };
  const int major = sndfileFormat & SF_FORMAT_TYPEMASK;
  if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && is(8, "WAVE") &&
      fixedSizeFrames(sndfileFormat & SF_FORMAT_SUBMASK)) {
    if (is(0, "RIFF")) return wavFrames(file, false);
    if (is(0, "RIFX")) return wavFrames(file, true);
  }
  if (major == SF_FORMAT_AIFF && is(0, "FORM") && (is(8, "AIFF") || is(8, "AIFC")))
    return aiffFrames(file);
  return std::nullopt;
}

}  // namespace render
