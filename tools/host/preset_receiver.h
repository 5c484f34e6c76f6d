// The metadata receiver a preset scanner hands to a provider for one
// location: it writes down every preset the provider describes and what
// the provider did against the standard's rules for receivers (calls
// outside the get-metadata call or from another thread, metadata before
// begin-preset, calls after begin-preset said stop, container presets
// without a name or load key).
#pragma once

#include <clapabi/presets.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tools/host/misuse_log.h"

namespace host {

// One preset as a provider described it.
struct FoundPreset {
  std::uint32_t locationKind = clapabi::kPresetLocationPlugin;
  std::string location;                // the file; empty for the module's own
  std::optional<std::string> loadKey;  // for a preset inside a container
  std::optional<std::string> name;
  std::vector<std::pair<std::string, std::string>> pluginIds;  // standard, id
  std::optional<std::uint32_t> flags;                          // none: the location's
  std::vector<std::string> creators;
  std::optional<std::string> description;
  std::optional<std::string> soundpack;
  std::optional<std::pair<clapabi::Timestamp, clapabi::Timestamp>> timestamps;
  std::vector<std::string> features;
  std::vector<std::pair<std::string, std::string>> extraInfo;
};

struct MetadataError {
  std::int32_t osError = 0;
  std::string message;
};

class MetadataReceiver {
 public:
  // For the location of that kind and path (empty for the module's own).
  MetadataReceiver(std::uint32_t locationKind, std::string location, MisuseLog& misuse);
  MetadataReceiver(const MetadataReceiver&) = delete;
  MetadataReceiver& operator=(const MetadataReceiver&) = delete;

  const clapabi::PresetMetadataReceiver* clap() const { return &record_; }

  // The scanner opens the receiver on its thread for exactly the length of
  // one get-metadata call; calls while it is closed are misuse.
  void open();
  void close();
  // Begin-preset answers false from the preset with this index on.
  void acceptOnly(std::size_t presets);

  std::vector<FoundPreset> presets() const;
  std::vector<MetadataError> errors() const;

 private:
  static MetadataReceiver& of(const clapabi::PresetMetadataReceiver* r);
  // Checks one call against the rules; false when the call is to be
  // ignored. The caller holds the lock.
  bool admit(const char* call, bool aboutAPreset);

  static void onError(const clapabi::PresetMetadataReceiver* r, std::int32_t osError,
                      const char* message);
  static bool beginPreset(const clapabi::PresetMetadataReceiver* r, const char* name,
                          const char* loadKey);
  static void addPluginId(const clapabi::PresetMetadataReceiver* r,
                          const clapabi::UniversalPluginId* id);
  static void setSoundpackId(const clapabi::PresetMetadataReceiver* r, const char* id);
  static void setFlags(const clapabi::PresetMetadataReceiver* r, std::uint32_t flags);
  static void addCreator(const clapabi::PresetMetadataReceiver* r, const char* creator);
  static void setDescription(const clapabi::PresetMetadataReceiver* r, const char* description);
  static void setTimestamps(const clapabi::PresetMetadataReceiver* r, clapabi::Timestamp creation,
                            clapabi::Timestamp modification);
  static void addFeature(const clapabi::PresetMetadataReceiver* r, const char* feature);
  static void addExtraInfo(const clapabi::PresetMetadataReceiver* r, const char* key,
                           const char* value);

  clapabi::PresetMetadataReceiver record_{};
  const std::uint32_t kind_;
  const std::string location_;
  MisuseLog& misuse_;

  mutable std::mutex mutex_;
  bool open_ = false;
  std::thread::id thread_;
  bool stopped_ = false;
  std::optional<std::size_t> accept_;
  std::vector<FoundPreset> presets_;
  std::vector<MetadataError> errors_;
};

}  // namespace host
