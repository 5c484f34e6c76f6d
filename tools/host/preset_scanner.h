// A host's preset scanner: finds a module's preset-discovery factory, makes
// a provider through it with an indexer of its own, lets it declare its
// filetypes, locations and soundpacks, and crawls those locations as a
// host's preset browser does. It writes down what the provider did against
// the standard's rules for indexers (calls from inside create or before
// init, declarations after init, calls from another thread, declarations
// the standard calls invalid) and, through its receivers, for receivers.
//
// One scanner belongs to the thread that opened it: a provider is not
// thread-safe, so every call into it is made from there.
#pragma once

#include <clapabi/presets.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tools/host/host.h"
#include "tools/host/misuse_log.h"
#include "tools/host/module.h"
#include "tools/host/preset_receiver.h"

namespace host {

struct DeclaredFiletype {
  std::string name;
  std::optional<std::string> description;
  std::string extension;  // empty: every file
};

struct DeclaredLocation {
  std::uint32_t flags = 0;
  std::string name;
  std::uint32_t kind = clapabi::kPresetLocationPlugin;
  std::optional<std::string> location;  // none for the module's own
};

struct DeclaredSoundpack {
  std::uint32_t flags = 0;
  std::string id;
  std::string name;
};

struct ProviderInfo {
  std::string clapVersion;  // "1.2.6"
  std::string id;
  std::string name;
  std::optional<std::string> vendor;
  bool operator==(const ProviderInfo&) const = default;
};

// The module's preset-discovery factory, asked for under the standard's id
// and then the draft's; null when the module offers none.
const clapabi::PresetDiscoveryFactory* presetDiscoveryFactory(const Module& module);
// Every provider the factory lists, in index order; null descriptors are
// skipped.
std::vector<ProviderInfo> presetProviders(const clapabi::PresetDiscoveryFactory& factory);
// Null stays none; a descriptor's texts copied.
std::optional<ProviderInfo> providerInfo(const clapabi::PresetProviderDescriptor* descriptor);

struct MetadataResult {
  bool returned = true;  // every get-metadata call answered true
  std::vector<FoundPreset> presets;
  std::vector<MetadataError> errors;
};

class PresetScanner {
 public:
  // Creates the provider with that id and runs its init. Null with a
  // message when the factory makes none or init answers false (the
  // provider is destroyed again then).
  static std::unique_ptr<PresetScanner> open(const clapabi::PresetDiscoveryFactory& factory,
                                             std::string_view providerId, std::string& error,
                                             Identity identity = {});
  ~PresetScanner();  // destroys the provider
  PresetScanner(const PresetScanner&) = delete;
  PresetScanner& operator=(const PresetScanner&) = delete;

  const clapabi::PresetProvider* provider() const { return provider_; }
  const clapabi::PresetIndexer* indexer() const { return &record_; }

  std::vector<DeclaredFiletype> filetypes() const;
  std::vector<DeclaredLocation> locations() const;
  std::vector<DeclaredSoundpack> soundpacks() const;

  // One get-metadata call; begin-preset answers false from the preset with
  // index acceptOnly on, when given.
  MetadataResult metadata(std::uint32_t kind, const char* location,
                          std::optional<std::size_t> acceptOnly = std::nullopt);
  // Every preset of a declared location: one call for the module's own;
  // for a folder, one call per regular file below it, at any depth, whose
  // extension a declared filetype names, in path order; for a file, one.
  MetadataResult crawl(const DeclaredLocation& location);
  // crawl of every declared location, in the order declared.
  MetadataResult crawlAll();

  std::vector<std::string> misuse() const { return misuse_.texts(); }
  void clearMisuse() { misuse_.clear(); }

 private:
  enum class Phase { Creating, Created, Initialising, Ready };

  explicit PresetScanner(Identity identity);
  static PresetScanner& of(const clapabi::PresetIndexer* indexer);
  // Checks one indexer call against the phase and thread; false when the
  // call is to be refused. Holds the lock while checking.
  bool admit(const char* call, bool declaration);
  bool matchesFiletype(const std::string& extension) const;

  static bool declareFiletype(const clapabi::PresetIndexer* indexer,
                              const clapabi::PresetFiletype* filetype);
  static bool declareLocation(const clapabi::PresetIndexer* indexer,
                              const clapabi::PresetLocation* location);
  static bool declareSoundpack(const clapabi::PresetIndexer* indexer,
                               const clapabi::PresetSoundpack* soundpack);
  static const void* getExtension(const clapabi::PresetIndexer* indexer, const char* id);

  Identity identity_;
  clapabi::PresetIndexer record_{};
  const std::thread::id thread_;
  const clapabi::PresetProvider* provider_ = nullptr;
  MisuseLog misuse_;

  mutable std::mutex mutex_;
  Phase phase_ = Phase::Creating;
  std::vector<DeclaredFiletype> filetypes_;
  std::vector<DeclaredLocation> locations_;
  std::vector<DeclaredSoundpack> soundpacks_;
};

}  // namespace host
