// The module's entry objects: the plug-in factory and the records it fills.
#pragma once

#include "vst3abi/base.h"

namespace vst3abi {

struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  static constexpr int kNameSize = 64;
  static constexpr int kURLSize = 256;
  static constexpr int kEmailSize = 128;
  char vendor[kNameSize];
  char url[kURLSize];
  char email[kEmailSize];
  int32 flags;
};

inline constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
  static constexpr int kCategorySize = 32;
  static constexpr int kNameSize = 64;
  char cid[16];
  int32 cardinality;
  char category[kCategorySize];
  char name[kNameSize];
};

// Class flags of PClassInfo2 and PClassInfoW.
enum ComponentFlags : uint32 {
  kDistributable = 1 << 0,
  kSimpleModeSupported = 1 << 1,
};

struct PClassInfo2 {
  static constexpr int kVendorSize = 64;
  static constexpr int kVersionSize = 64;
  static constexpr int kSubCategoriesSize = 128;
  char cid[16];
  int32 cardinality;
  char category[PClassInfo::kCategorySize];
  char name[PClassInfo::kNameSize];
  uint32 classFlags;
  char subCategories[kSubCategoriesSize];
  char vendor[kVendorSize];
  char version[kVersionSize];
  char sdkVersion[kVersionSize];
};

struct PClassInfoW {
  char cid[16];
  int32 cardinality;
  char category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};

// Class categories.
inline constexpr char kAudioEffectClass[] = "Audio Module Class";
inline constexpr char kComponentControllerClass[] = "Component Controller Class";

class IPluginFactory : public FUnknown {
 public:
  static constexpr Id kIid = makeId(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult VST3ABI_CALL getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 VST3ABI_CALL countClasses() = 0;
  virtual tresult VST3ABI_CALL getClassInfo(int32 index, PClassInfo* info) = 0;
  virtual tresult VST3ABI_CALL createInstance(IdString cid, IdString iid, void** obj) = 0;

 protected:
  ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory {
 public:
  static constexpr Id kIid = makeId(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult VST3ABI_CALL getClassInfo2(int32 index, PClassInfo2* info) = 0;

 protected:
  ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
 public:
  static constexpr Id kIid = makeId(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult VST3ABI_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  virtual tresult VST3ABI_CALL setHostContext(FUnknown* context) = 0;

 protected:
  ~IPluginFactory3() = default;
};

// ---- the module's exported functions -----------------------------------------

// Marks the module's entry points: exported from the DLL on Windows,
// visible on ELF systems (where everything else is hidden).
#if defined(_WIN32)
#define VST3ABI_EXPORT __declspec(dllexport)
#else
#define VST3ABI_EXPORT __attribute__((visibility("default")))
#endif

#if defined(_WIN32)
// Both optional for a host: Windows loads and unloads a DLL without them.
using InitModuleFunction = bool (*)();
using ExitModuleFunction = bool (*)();
inline constexpr char kInitModuleName[] = "InitDll";
inline constexpr char kExitModuleName[] = "ExitDll";
#else
// Given the handle the host loaded the module with.
using InitModuleFunction = bool (*)(void* sharedLibraryHandle);
using ExitModuleFunction = bool (*)();
inline constexpr char kInitModuleName[] = "ModuleEntry";
inline constexpr char kExitModuleName[] = "ModuleExit";
#endif
using GetFactoryFunction = IPluginFactory*(VST3ABI_CALL*)();
inline constexpr char kGetFactoryName[] = "GetPluginFactory";

// ---- layout checks -----------------------------------------------------------

static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, flags) == 448);
static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52);
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116);
static_assert(offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248);
static_assert(offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376);
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, name) == 52);
static_assert(offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184);
static_assert(offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, sdkVersion) == 568);

}  // namespace vst3abi
