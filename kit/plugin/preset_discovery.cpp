#include "kit/plugin/preset_discovery.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "kit/base/brand.h"
#include "kit/base/utf8_path.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/module_entry.h"
#include "kit/presets/file_read.h"
#include "kit/presets/preset_folder.h"
#include "kit/presets/preset_store.h"
#include "kit/values/state_text.h"

namespace kit {
namespace {
namespace fs = std::filesystem;

std::string text(const char* s) { return s ? s : ""; }

// The provider's identity, made once from the plug-in's descriptor and never
// changed after.
struct Identity {
  explicit Identity(const clapabi::PluginDescriptor& plugin)
      : pluginId(text(plugin.id)),
        vendor(text(plugin.vendor)),
        id(pluginId + ".presets"),
        name(text(plugin.name) + " presets"),
        filetype(text(plugin.name) + " preset"),
        descriptor{clapabi::kVersion, id.c_str(), name.c_str(), vendor.c_str()} {}

  std::string pluginId, vendor, id, name, filetype;
  clapabi::PresetProviderDescriptor descriptor;
};

const Identity& identity() {
  static const Identity built(*modulePlugin().descriptor);
  return built;
}

constexpr const char kExtension[] = "txt";
constexpr const char kFactoryLocation[] = "Factory presets";
constexpr const char kUserLocation[] = "User presets";

// The receiver's functions, each skipped when the host left it out.
struct Receiver {
  const clapabi::PresetMetadataReceiver& r;

  bool begin(const char* name, const char* key) const {
    return r.beginPreset != nullptr && r.beginPreset(&r, name, key);
  }
  void describe(const Identity& who, std::uint32_t flags) const {
    const clapabi::UniversalPluginId plugin{"clap", who.pluginId.c_str()};
    if (r.addPluginId) r.addPluginId(&r, &plugin);
    if (r.setFlags) r.setFlags(&r, flags);
  }
  void creator(const std::string& name) const {
    if (r.addCreator && !name.empty()) r.addCreator(&r, name.c_str());
  }
  void feature(const std::string& name) const {
    if (r.addFeature && !name.empty()) r.addFeature(&r, name.c_str());
  }
  void error(const char* message) const {
    if (r.onError) r.onError(&r, 0, message);
  }
};

std::uint32_t withFavourite(std::uint32_t flags, const PresetStore& store, std::string_view name) {
  return store.isFavourite(name) ? flags | clapabi::kPresetIsFavourite : flags;
}

class Provider {
 public:
  explicit Provider(const clapabi::PresetIndexer* indexer) : indexer_(indexer) {
    clap_.desc = &identity().descriptor;
    clap_.providerData = this;
    clap_.init = &Provider::init;
    clap_.destroy = &Provider::destroy;
    clap_.getMetadata = &Provider::getMetadata;
    clap_.getExtension = &Provider::getExtension;
  }
  const clapabi::PresetProvider* clap() const { return &clap_; }

 private:
  static Provider* of(const clapabi::PresetProvider* p) {
    return p ? static_cast<Provider*>(p->providerData) : nullptr;
  }

  static bool init(const clapabi::PresetProvider* p) noexcept {
    Provider* self = of(p);
    return self && guarded(false, [&] { return self->declare(); });
  }

  static void destroy(const clapabi::PresetProvider* p) noexcept { delete of(p); }

  static bool getMetadata(const clapabi::PresetProvider* p, std::uint32_t kind,
                          const char* location,
                          const clapabi::PresetMetadataReceiver* receiver) noexcept {
    Provider* self = of(p);
    if (self == nullptr || receiver == nullptr || !self->initialised_) return false;
    return guarded(false, [&] {
      const Receiver to{*receiver};
      if (kind == clapabi::kPresetLocationPlugin) return self->factoryPresets(to);
      if (kind == clapabi::kPresetLocationFile && location != nullptr)
        return self->userPreset(pathFromUtf8(location), to);
      return false;
    });
  }

  static const void* getExtension(const clapabi::PresetProvider*, const char*) noexcept {
    return nullptr;
  }

  // The folder is found as a plug-in's preset store finds it; the host gets
  // it absolute. A folder that does not exist yet is not declared: there is
  // nothing to crawl or watch there, and scanners take a declared location
  // that is missing for a fault.
  bool declare() {
    const Identity& who = identity();
    const ModulePlugin module = modulePlugin();
    std::error_code error;
    folder_ = resolvePresetFolder(brandForVendor(who.vendor).folder, who.pluginId);
    if (!folder_.empty()) folder_ = fs::absolute(folder_, error);
    if (error) folder_.clear();
    // A name that has no UTF-8 form cannot be told to the host.
    const std::optional<std::string> text = utf8FromPath(folder_);
    if (!text) folder_.clear();
    folderText_ = text.value_or(std::string());
    initialised_ = true;

    const clapabi::PresetFiletype filetype{who.filetype.c_str(), nullptr, kExtension};
    if (indexer_->declareFiletype) indexer_->declareFiletype(indexer_, &filetype);
    if (module.factoryPresets && !module.factoryPresets().empty() && indexer_->declareLocation) {
      const clapabi::PresetLocation factory{clapabi::kPresetIsFactoryContent, kFactoryLocation,
                                            clapabi::kPresetLocationPlugin, nullptr};
      indexer_->declareLocation(indexer_, &factory);
    }
    if (!folder_.empty() && fs::is_directory(folder_, error) && indexer_->declareLocation) {
      const clapabi::PresetLocation user{clapabi::kPresetIsUserContent, kUserLocation,
                                         clapabi::kPresetLocationFile, folderText_.c_str()};
      indexer_->declareLocation(indexer_, &user);
    }
    return true;
  }

  // Every factory preset, its name as its load key, in the product's order.
  bool factoryPresets(const Receiver& to) const {
    const ModulePlugin module = modulePlugin();
    if (!module.factoryPresets) return true;
    const Identity& who = identity();
    const PresetStore store(folder_);  // favourites as they are on disk now
    for (const FactoryPreset& preset : module.factoryPresets()) {
      const std::string name(preset.name);
      if (!to.begin(name.c_str(), name.c_str())) break;
      to.describe(who, withFavourite(clapabi::kPresetIsFactoryContent, store, name));
      to.creator(who.vendor);
      to.feature(std::string(preset.category));
    }
    return true;
  }

  // One file: reported when the preset bar lists it and it holds preset
  // text, and otherwise passed over without complaint, as it is no preset
  // of ours. Only a preset file that cannot be read is an error.
  bool userPreset(const fs::path& path, const Receiver& to) const {
    const PresetStore store(folder_);
    const std::optional<std::string> name = store.userPresetNameOf(path);
    std::error_code error;
    if (!name || !fs::is_regular_file(path, error)) return true;
    const FileContent file = readWholeFile(path);
    if (file.status == FileContent::Status::Missing) return true;  // removed meanwhile
    if (!file.read()) {
      to.error("the preset file cannot be read");
      return false;
    }
    if (!isStateText(file.bytes)) return true;
    if (!to.begin(name->c_str(), nullptr)) return true;
    to.describe(identity(), withFavourite(clapabi::kPresetIsUserContent, store, *name));
    return true;
  }

  clapabi::PresetProvider clap_{};
  const clapabi::PresetIndexer* indexer_;
  bool initialised_ = false;
  fs::path folder_;  // absolute; empty when there is none
  std::string folderText_;
};

std::uint32_t count(const clapabi::PresetDiscoveryFactory*) noexcept { return 1; }

const clapabi::PresetProviderDescriptor* descriptor(const clapabi::PresetDiscoveryFactory*,
                                                    std::uint32_t index) noexcept {
  if (index != 0) return nullptr;
  return guarded(static_cast<const clapabi::PresetProviderDescriptor*>(nullptr),
                 [] { return &identity().descriptor; });
}

const clapabi::PresetProvider* create(const clapabi::PresetDiscoveryFactory*,
                                      const clapabi::PresetIndexer* indexer,
                                      const char* id) noexcept {
  return guarded(static_cast<const clapabi::PresetProvider*>(nullptr),
                 [&]() -> const clapabi::PresetProvider* {
                   if (indexer == nullptr || id == nullptr || identity().id != id) return nullptr;
                   return (new Provider(indexer))->clap();
                 });
}

constexpr clapabi::PresetDiscoveryFactory kFactory{count, descriptor, create};

}  // namespace

const clapabi::PresetDiscoveryFactory* presetDiscoveryFactory() { return &kFactory; }

}  // namespace kit
