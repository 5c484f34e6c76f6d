// Our declarations of the part of the VST 3 interface that the adaptor and
// our own VST 3 host use, written from the published documentation of the
// interface. Interfaces are C++ classes whose only members are pure virtual
// functions, declared in the documented order: their virtual tables are the
// ABI. Every struct whose layout the interface fixes has its size checked at
// the end of its header.
//
// Three things differ between platforms and each lives in exactly one place
// in this header: the byte order of the 16-byte ids (makeId), the values of
// the result codes and the name of the calling convention.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vst3abi {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using TBool = std::uint8_t;
using char16 = char16_t;
using tresult = std::int32_t;
// A zero-terminated ASCII text the interface passes by pointer ("FIDString").
using IdString = const char*;
// UTF-16 texts of fixed capacity, zero-terminated.
using String128 = char16[128];

// The calling convention of every interface function: stdcall on Windows,
// the C one elsewhere. 64-bit Windows has a single convention, which its
// compilers use whatever a function names, so there the name only keeps
// the declarations as the interface writes them.
#if defined(_WIN32)
#define VST3ABI_CALL __stdcall
#else
#define VST3ABI_CALL
#endif

// ---- result codes ----------------------------------------------------------

#if defined(_WIN32)
// COM's HRESULT values.
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
inline constexpr tresult kResultTrue = kResultOk;

// ---- 16-byte ids -----------------------------------------------------------

// Interface and class ids. The interface passes them as pointers to their 16
// bytes ("TUID").
struct Id {
  char bytes[16];
};

// The id written as four 32-bit words, as the documentation writes every
// interface id, laid out in the platform's byte order.
constexpr Id makeId(uint32 w1, uint32 w2, uint32 w3, uint32 w4) {
  auto byte = [](uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFF); };
#if defined(_WIN32)
  // COM GUID order: the first word little-endian, the second word's two
  // halves each little-endian, the rest as written.
  return Id{{byte(w1, 0), byte(w1, 8), byte(w1, 16), byte(w1, 24),  //
             byte(w2, 16), byte(w2, 24), byte(w2, 0), byte(w2, 8),  //
             byte(w3, 24), byte(w3, 16), byte(w3, 8), byte(w3, 0),  //
             byte(w4, 24), byte(w4, 16), byte(w4, 8), byte(w4, 0)}};
#else
  // Elsewhere each word big-endian, in order.
  return Id{{byte(w1, 24), byte(w1, 16), byte(w1, 8), byte(w1, 0),  //
             byte(w2, 24), byte(w2, 16), byte(w2, 8), byte(w2, 0),  //
             byte(w3, 24), byte(w3, 16), byte(w3, 8), byte(w3, 0),  //
             byte(w4, 24), byte(w4, 16), byte(w4, 8), byte(w4, 0)}};
#endif
}

// The four words of an id's 16 bytes (what makeId was given), as the id is
// written in text.
struct IdWords {
  uint32 words[4];
};
constexpr IdWords idWords(const char* bytes) {
  auto at = [bytes](int i) { return static_cast<uint32>(static_cast<uint8>(bytes[i])); };
  auto bigEndian = [&](int i) { return at(i) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3); };
#if defined(_WIN32)
  return IdWords{{at(3) << 24 | at(2) << 16 | at(1) << 8 | at(0),
                  at(5) << 24 | at(4) << 16 | at(7) << 8 | at(6), bigEndian(8), bigEndian(12)}};
#else
  return IdWords{{bigEndian(0), bigEndian(4), bigEndian(8), bigEndian(12)}};
#endif
}

inline bool sameId(const char* bytes, const Id& id) {
  return bytes != nullptr && std::memcmp(bytes, id.bytes, sizeof(id.bytes)) == 0;
}
inline void copyId(char* out, const Id& id) { std::memcpy(out, id.bytes, sizeof(id.bytes)); }

// ---- the root interface ----------------------------------------------------

// Every interface derives from this one. Objects are reference counted and
// start at one reference; queryInterface adds one to what it hands out.
// The destructor is not part of the interface: objects are only ever
// released, never deleted through it.
class FUnknown {
 public:
  static constexpr Id kIid = makeId(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  virtual tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) = 0;
  virtual uint32 VST3ABI_CALL addRef() = 0;
  virtual uint32 VST3ABI_CALL release() = 0;

 protected:
  ~FUnknown() = default;
};

// The common part of a component and a controller.
class IPluginBase : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  virtual tresult VST3ABI_CALL initialize(FUnknown* context) = 0;
  virtual tresult VST3ABI_CALL terminate() = 0;

 protected:
  ~IPluginBase() = default;
};

// A byte stream of the host's, for saved state.
class IBStream : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
  virtual tresult VST3ABI_CALL read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult VST3ABI_CALL write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult VST3ABI_CALL seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult VST3ABI_CALL tell(int64* pos) = 0;

 protected:
  ~IBStream() = default;
};

// Asks an object for an interface; null (and no reference) when it has none.
template <class Interface>
Interface* queryAs(FUnknown* object) {
  void* out = nullptr;
  if (object == nullptr || object->queryInterface(Interface::kIid.bytes, &out) != kResultOk)
    return nullptr;
  return static_cast<Interface*>(out);
}

// ---- layout checks (64-bit only) -------------------------------------------

static_assert(sizeof(void*) == 8, "the interface is declared for 64-bit hosts only");
static_assert(sizeof(Id) == 16);
static_assert(sizeof(char16) == 2);
static_assert(sizeof(String128) == 256);
static_assert(sizeof(TBool) == 1);

}  // namespace vst3abi
