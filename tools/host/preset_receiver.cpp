#include "tools/host/preset_receiver.h"

namespace host {

namespace {

std::optional<std::string> given(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

}  // namespace

MetadataReceiver::MetadataReceiver(std::uint32_t locationKind, std::string location,
                                   MisuseLog& misuse)
    : kind_(locationKind), location_(std::move(location)), misuse_(misuse) {
  record_.receiverData = this;
  record_.onError = &MetadataReceiver::onError;
  record_.beginPreset = &MetadataReceiver::beginPreset;
  record_.addPluginId = &MetadataReceiver::addPluginId;
  record_.setSoundpackId = &MetadataReceiver::setSoundpackId;
  record_.setFlags = &MetadataReceiver::setFlags;
  record_.addCreator = &MetadataReceiver::addCreator;
  record_.setDescription = &MetadataReceiver::setDescription;
  record_.setTimestamps = &MetadataReceiver::setTimestamps;
  record_.addFeature = &MetadataReceiver::addFeature;
  record_.addExtraInfo = &MetadataReceiver::addExtraInfo;
}

void MetadataReceiver::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  thread_ = std::this_thread::get_id();
}

void MetadataReceiver::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

void MetadataReceiver::acceptOnly(std::size_t presets) {
  std::lock_guard lock(mutex_);
  accept_ = presets;
}

std::vector<FoundPreset> MetadataReceiver::presets() const {
  std::lock_guard lock(mutex_);
  return presets_;
}

std::vector<MetadataError> MetadataReceiver::errors() const {
  std::lock_guard lock(mutex_);
  return errors_;
}

MetadataReceiver& MetadataReceiver::of(const clapabi::PresetMetadataReceiver* r) {
  return *static_cast<MetadataReceiver*>(r->receiverData);
}

bool MetadataReceiver::admit(const char* call, bool aboutAPreset) {
  const std::string name = std::string("metadata receiver ") + call;
  if (!open_) {
    misuse_.add(name + " called outside a get_metadata call");
  } else if (std::this_thread::get_id() != thread_) {
    misuse_.add(name + " called from a thread other than the one inside get_metadata");
  }
  if (stopped_) {
    misuse_.add(name + " called after begin_preset answered false");
    return false;
  }
  if (aboutAPreset && presets_.empty()) {
    misuse_.add(name + " called before begin_preset");
    return false;
  }
  return true;
}

void MetadataReceiver::onError(const clapabi::PresetMetadataReceiver* r, std::int32_t osError,
                               const char* message) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("on_error", false)) return;
  if (message == nullptr) self.misuse_.add("metadata receiver on_error called without a message");
  self.errors_.push_back({osError, message ? message : ""});
}

bool MetadataReceiver::beginPreset(const clapabi::PresetMetadataReceiver* r, const char* name,
                                   const char* loadKey) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("begin_preset", false)) return false;
  // The module holds its presets as a container does, and a file with more
  // than one preset is a container: each preset then needs both.
  if (self.kind_ == clapabi::kPresetLocationPlugin) {
    if (name == nullptr || loadKey == nullptr)
      self.misuse_.add("metadata receiver begin_preset without a name or load key for a preset "
                       "inside the module");
  } else if (!self.presets_.empty() &&
             (name == nullptr || loadKey == nullptr || !self.presets_.front().loadKey)) {
    self.misuse_.add("metadata receiver begin_preset for another preset of the same file "
                     "without names and load keys for all of them");
  }
  if (self.accept_ && self.presets_.size() >= *self.accept_) {
    self.stopped_ = true;
    return false;
  }
  FoundPreset preset;
  preset.locationKind = self.kind_;
  preset.location = self.location_;
  preset.name = given(name);
  preset.loadKey = given(loadKey);
  self.presets_.push_back(std::move(preset));
  return true;
}

void MetadataReceiver::addPluginId(const clapabi::PresetMetadataReceiver* r,
                                   const clapabi::UniversalPluginId* id) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("add_plugin_id", true)) return;
  if (id == nullptr || id->abi == nullptr || id->id == nullptr) {
    self.misuse_.add("metadata receiver add_plugin_id called without a standard and an id");
    return;
  }
  self.presets_.back().pluginIds.emplace_back(id->abi, id->id);
}

void MetadataReceiver::setSoundpackId(const clapabi::PresetMetadataReceiver* r, const char* id) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("set_soundpack_id", true)) return;
  self.presets_.back().soundpack = given(id);
}

void MetadataReceiver::setFlags(const clapabi::PresetMetadataReceiver* r, std::uint32_t flags) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("set_flags", true)) return;
  self.presets_.back().flags = flags;
}

void MetadataReceiver::addCreator(const clapabi::PresetMetadataReceiver* r, const char* creator) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("add_creator", true)) return;
  if (creator == nullptr) {
    self.misuse_.add("metadata receiver add_creator called without a name");
    return;
  }
  self.presets_.back().creators.emplace_back(creator);
}

void MetadataReceiver::setDescription(const clapabi::PresetMetadataReceiver* r,
                                      const char* description) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("set_description", true)) return;
  self.presets_.back().description = given(description);
}

void MetadataReceiver::setTimestamps(const clapabi::PresetMetadataReceiver* r,
                                     clapabi::Timestamp creation, clapabi::Timestamp modification) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("set_timestamps", true)) return;
  self.presets_.back().timestamps = {creation, modification};
}

void MetadataReceiver::addFeature(const clapabi::PresetMetadataReceiver* r, const char* feature) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("add_feature", true)) return;
  if (feature == nullptr) {
    self.misuse_.add("metadata receiver add_feature called without a feature");
    return;
  }
  self.presets_.back().features.emplace_back(feature);
}

void MetadataReceiver::addExtraInfo(const clapabi::PresetMetadataReceiver* r, const char* key,
                                    const char* value) {
  MetadataReceiver& self = of(r);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("add_extra_info", true)) return;
  if (key == nullptr || value == nullptr) {
    self.misuse_.add("metadata receiver add_extra_info called without a key and a value");
    return;
  }
  self.presets_.back().extraInfo.emplace_back(key, value);
}

}  // namespace host
