// Our declarations of the preset parts of the CLAP 1.2.6 C interface: the
// preset-discovery factory (a host's scanner indexes a module's presets
// without making a plug-in) and the preset-load extension (a plug-in loads
// what the scanner found). Layouts, constants and ids follow the published
// standard exactly; the checks at the end pin every size and offset.
#pragma once

#include <cstddef>
#include <cstdint>

#include "clapabi/clapabi.h"

namespace clapabi {

extern "C" {

// Seconds since the Unix epoch; 0 when not known.
using Timestamp = std::uint64_t;
inline constexpr Timestamp kTimestampUnknown = 0;

// A plug-in of any standard: the standard's lower-case name ("clap") and
// the id the plug-in has there.
struct UniversalPluginId {
  const char* abi;
  const char* id;
};

// ---- preset discovery ---------------------------------------------------

inline constexpr const char kPresetDiscoveryFactoryId[] = "clap.preset-discovery-factory/2";
// The id of the last draft, the same interface; hosts of that time still
// ask for it.
inline constexpr const char kPresetDiscoveryFactoryIdCompat[] =
    "clap.preset-discovery-factory/draft-2";

enum PresetLocationKind : std::uint32_t {
  kPresetLocationFile = 0,    // a file or folder path
  kPresetLocationPlugin = 1,  // inside the module; the location is null
};

enum PresetFlag : std::uint32_t {
  kPresetIsFactoryContent = 1u << 0,
  kPresetIsUserContent = 1u << 1,
  kPresetIsDemoContent = 1u << 2,
  kPresetIsFavourite = 1u << 3,
};

// What the host hands the provider for one location's presets. Every call
// after begin-preset describes that preset; not thread-safe.
struct PresetMetadataReceiver {
  void* receiverData;
  void (*onError)(const PresetMetadataReceiver* receiver, std::int32_t osError,
                  const char* message);
  // False: the provider must stop calling the receiver.
  bool (*beginPreset)(const PresetMetadataReceiver* receiver, const char* name,
                      const char* loadKey);
  void (*addPluginId)(const PresetMetadataReceiver* receiver, const UniversalPluginId* pluginId);
  void (*setSoundpackId)(const PresetMetadataReceiver* receiver, const char* soundpackId);
  void (*setFlags)(const PresetMetadataReceiver* receiver, std::uint32_t flags);
  void (*addCreator)(const PresetMetadataReceiver* receiver, const char* creator);
  void (*setDescription)(const PresetMetadataReceiver* receiver, const char* description);
  void (*setTimestamps)(const PresetMetadataReceiver* receiver, Timestamp creationTime,
                        Timestamp modificationTime);
  void (*addFeature)(const PresetMetadataReceiver* receiver, const char* feature);
  void (*addExtraInfo)(const PresetMetadataReceiver* receiver, const char* key,
                       const char* value);
};

struct PresetFiletype {
  const char* name;
  const char* description;    // may be null
  const char* fileExtension;  // without the dot; empty or null matches every file
};

struct PresetLocation {
  std::uint32_t flags;  // PresetFlag
  const char* name;
  std::uint32_t kind;    // PresetLocationKind
  const char* location;  // the path, or null for kPresetLocationPlugin
};

struct PresetSoundpack {
  std::uint32_t flags;
  const char* id;
  const char* name;
  const char* description;
  const char* homepageUrl;
  const char* vendor;
  const char* imagePath;
  Timestamp releaseTimestamp;
};

struct PresetProviderDescriptor {
  Version clapVersion;
  const char* id;
  const char* name;
  const char* vendor;  // may be null
};

// Not thread-safe: the host calls one provider from one thread at a time.
struct PresetProvider {
  const PresetProviderDescriptor* desc;
  void* providerData;
  // Declares the filetypes, locations and soundpacks through the indexer.
  bool (*init)(const PresetProvider* provider);
  void (*destroy)(const PresetProvider* provider);
  // Tells the receiver of the presets at one location; true on success.
  bool (*getMetadata)(const PresetProvider* provider, std::uint32_t locationKind,
                      const char* location, const PresetMetadataReceiver* receiver);
  const void* (*getExtension)(const PresetProvider* provider, const char* extensionId);
};

// The host's scanner as the provider sees it. Not thread-safe.
struct PresetIndexer {
  Version clapVersion;
  const char* name;
  const char* vendor;   // may be null
  const char* url;      // may be null
  const char* version;  // may be null
  void* indexerData;
  bool (*declareFiletype)(const PresetIndexer* indexer, const PresetFiletype* filetype);
  bool (*declareLocation)(const PresetIndexer* indexer, const PresetLocation* location);
  bool (*declareSoundpack)(const PresetIndexer* indexer, const PresetSoundpack* soundpack);
  const void* (*getExtension)(const PresetIndexer* indexer, const char* extensionId);
};

// Every function is thread-safe: scanners index in threads of their own.
struct PresetDiscoveryFactory {
  std::uint32_t (*count)(const PresetDiscoveryFactory* factory);
  const PresetProviderDescriptor* (*getDescriptor)(const PresetDiscoveryFactory* factory,
                                                   std::uint32_t index);
  // The provider must not call the indexer before the host calls its init.
  const PresetProvider* (*create)(const PresetDiscoveryFactory* factory,
                                  const PresetIndexer* indexer, const char* providerId);
};

// ---- extension: preset load ---------------------------------------------

inline constexpr const char kExtPresetLoad[] = "clap.preset-load/2";
inline constexpr const char kExtPresetLoadCompat[] = "clap.preset-load.draft/2";

struct PluginPresetLoad {
  // Main thread. The location and load key are those the provider reported.
  bool (*fromLocation)(const Plugin* plugin, std::uint32_t locationKind, const char* location,
                       const char* loadKey);
};

struct HostPresetLoad {
  // Main thread: a from-location call failed.
  void (*onError)(const Host* host, std::uint32_t locationKind, const char* location,
                  const char* loadKey, std::int32_t osError, const char* message);
  // Main thread: this preset is now loaded. The load key is given only for
  // a preset inside a container (the module is one).
  void (*loaded)(const Host* host, std::uint32_t locationKind, const char* location,
                 const char* loadKey);
};

}  // extern "C"

// ---- layout checks (64-bit pointers) --------------------------------------

static_assert(sizeof(UniversalPluginId) == 16);
static_assert(offsetof(UniversalPluginId, id) == 8);
static_assert(sizeof(PresetMetadataReceiver) == 88);
static_assert(offsetof(PresetMetadataReceiver, onError) == 8);
static_assert(offsetof(PresetMetadataReceiver, beginPreset) == 16);
static_assert(offsetof(PresetMetadataReceiver, addPluginId) == 24);
static_assert(offsetof(PresetMetadataReceiver, setSoundpackId) == 32);
static_assert(offsetof(PresetMetadataReceiver, setFlags) == 40);
static_assert(offsetof(PresetMetadataReceiver, addCreator) == 48);
static_assert(offsetof(PresetMetadataReceiver, setDescription) == 56);
static_assert(offsetof(PresetMetadataReceiver, setTimestamps) == 64);
static_assert(offsetof(PresetMetadataReceiver, addFeature) == 72);
static_assert(offsetof(PresetMetadataReceiver, addExtraInfo) == 80);
static_assert(sizeof(PresetFiletype) == 24);
static_assert(offsetof(PresetFiletype, description) == 8);
static_assert(offsetof(PresetFiletype, fileExtension) == 16);
static_assert(sizeof(PresetLocation) == 32);
static_assert(offsetof(PresetLocation, name) == 8);
static_assert(offsetof(PresetLocation, kind) == 16);
static_assert(offsetof(PresetLocation, location) == 24);
static_assert(sizeof(PresetSoundpack) == 64);
static_assert(offsetof(PresetSoundpack, id) == 8);
static_assert(offsetof(PresetSoundpack, imagePath) == 48);
static_assert(offsetof(PresetSoundpack, releaseTimestamp) == 56);
static_assert(sizeof(PresetProviderDescriptor) == 40);
static_assert(offsetof(PresetProviderDescriptor, id) == 16);
static_assert(offsetof(PresetProviderDescriptor, name) == 24);
static_assert(offsetof(PresetProviderDescriptor, vendor) == 32);
static_assert(sizeof(PresetProvider) == 48);
static_assert(offsetof(PresetProvider, providerData) == 8);
static_assert(offsetof(PresetProvider, init) == 16);
static_assert(offsetof(PresetProvider, destroy) == 24);
static_assert(offsetof(PresetProvider, getMetadata) == 32);
static_assert(offsetof(PresetProvider, getExtension) == 40);
static_assert(sizeof(PresetIndexer) == 88);
static_assert(offsetof(PresetIndexer, name) == 16);
static_assert(offsetof(PresetIndexer, version) == 40);
static_assert(offsetof(PresetIndexer, indexerData) == 48);
static_assert(offsetof(PresetIndexer, declareFiletype) == 56);
static_assert(offsetof(PresetIndexer, declareLocation) == 64);
static_assert(offsetof(PresetIndexer, declareSoundpack) == 72);
static_assert(offsetof(PresetIndexer, getExtension) == 80);
static_assert(sizeof(PresetDiscoveryFactory) == 24);
static_assert(offsetof(PresetDiscoveryFactory, create) == 16);
static_assert(sizeof(PluginPresetLoad) == 8);
static_assert(sizeof(HostPresetLoad) == 16);
static_assert(offsetof(HostPresetLoad, loaded) == 8);

}  // namespace clapabi
