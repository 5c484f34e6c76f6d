#include "tools/host/preset_scanner.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace host {

namespace {

std::optional<std::string> given(const char* text) {
  if (text == nullptr) return std::nullopt;
  return std::string(text);
}

void append(MetadataResult& into, MetadataResult from) {
  into.returned = into.returned && from.returned;
  for (FoundPreset& p : from.presets) into.presets.push_back(std::move(p));
  for (MetadataError& e : from.errors) into.errors.push_back(std::move(e));
}

}  // namespace

const clapabi::PresetDiscoveryFactory* presetDiscoveryFactory(const Module& module) {
  for (const char* id : {clapabi::kPresetDiscoveryFactoryId, clapabi::kPresetDiscoveryFactoryIdCompat}) {
    if (const void* factory = module.entry().getFactory(id))
      return static_cast<const clapabi::PresetDiscoveryFactory*>(factory);
  }
  return nullptr;
}

std::optional<ProviderInfo> providerInfo(const clapabi::PresetProviderDescriptor* d) {
  if (d == nullptr) return std::nullopt;
  return ProviderInfo{versionText(d->clapVersion), d->id ? d->id : "", d->name ? d->name : "", given(d->vendor)};
}

std::vector<ProviderInfo> presetProviders(const clapabi::PresetDiscoveryFactory& factory) {
  std::vector<ProviderInfo> out;
  if (factory.count == nullptr || factory.getDescriptor == nullptr) return out;
  const std::uint32_t count = factory.count(&factory);
  for (std::uint32_t i = 0; i < count; ++i)
    if (auto info = providerInfo(factory.getDescriptor(&factory, i))) out.push_back(*info);
  return out;
}

PresetScanner::PresetScanner(Identity identity)
    : identity_(std::move(identity)), thread_(std::this_thread::get_id()) {
  record_.clapVersion = clapabi::kVersion;
  record_.name = identity_.name.c_str();
  record_.vendor = identity_.vendor.c_str();
  record_.url = identity_.url.c_str();
  record_.version = identity_.version.c_str();
  record_.indexerData = this;
  record_.declareFiletype = &PresetScanner::declareFiletype;
  record_.declareLocation = &PresetScanner::declareLocation;
  record_.declareSoundpack = &PresetScanner::declareSoundpack;
  record_.getExtension = &PresetScanner::getExtension;
}

std::unique_ptr<PresetScanner> PresetScanner::open(const clapabi::PresetDiscoveryFactory& factory,
                                                   std::string_view providerId, std::string& error,
                                                   Identity identity) {
  error.clear();
  std::unique_ptr<PresetScanner> scanner(new PresetScanner(std::move(identity)));
  const std::string id(providerId);
  if (factory.create == nullptr) {
    error = "the preset-discovery factory has no create function";
    return nullptr;
  }
  const clapabi::PresetProvider* provider = factory.create(&factory, &scanner->record_, id.c_str());
  {
    std::lock_guard lock(scanner->mutex_);
    scanner->phase_ = Phase::Created;
  }
  if (provider == nullptr) {
    error = "the preset-discovery factory made no provider for id \"" + id + "\"";
    return nullptr;
  }
  if (provider->destroy == nullptr) {
    error = "the provider \"" + id + "\" has no destroy function";
    return nullptr;  // nothing safe can be done with it
  }
  scanner->provider_ = provider;
  if (provider->init == nullptr || provider->getMetadata == nullptr) {
    error = "the provider \"" + id + "\" lacks its init or get-metadata function";
    return nullptr;
  }
  {
    std::lock_guard lock(scanner->mutex_);
    scanner->phase_ = Phase::Initialising;
  }
  const bool ok = provider->init(provider);
  {
    std::lock_guard lock(scanner->mutex_);
    scanner->phase_ = Phase::Ready;
  }
  if (!ok) {
    error = "init of the provider \"" + id + "\" returned false";
    return nullptr;
  }
  return scanner;
}

PresetScanner::~PresetScanner() {
  if (provider_ != nullptr) provider_->destroy(provider_);
}

std::vector<DeclaredFiletype> PresetScanner::filetypes() const {
  std::lock_guard lock(mutex_);
  return filetypes_;
}

std::vector<DeclaredLocation> PresetScanner::locations() const {
  std::lock_guard lock(mutex_);
  return locations_;
}

std::vector<DeclaredSoundpack> PresetScanner::soundpacks() const {
  std::lock_guard lock(mutex_);
  return soundpacks_;
}

MetadataResult PresetScanner::metadata(std::uint32_t kind, const char* location,
                                       std::optional<std::size_t> acceptOnly) {
  MetadataReceiver receiver(kind, location ? location : "", misuse_);
  if (acceptOnly) receiver.acceptOnly(*acceptOnly);
  receiver.open();
  MetadataResult result;
  result.returned = provider_->getMetadata(provider_, kind, location, receiver.clap());
  receiver.close();
  result.presets = receiver.presets();
  result.errors = receiver.errors();
  return result;
}

bool PresetScanner::matchesFiletype(const std::string& extension) const {
  std::lock_guard lock(mutex_);
  for (const DeclaredFiletype& f : filetypes_)
    if (f.extension.empty() || "." + f.extension == extension) return true;
  return false;
}

MetadataResult PresetScanner::crawl(const DeclaredLocation& location) {
  namespace fs = std::filesystem;
  if (location.kind != clapabi::kPresetLocationFile || !location.location)
    return metadata(location.kind, nullptr);
  std::error_code error;
  const fs::path root(*location.location);
  if (!fs::is_directory(root, error)) return metadata(location.kind, location.location->c_str());

  std::vector<fs::path> files;
  fs::recursive_directory_iterator entries(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && entries != fs::recursive_directory_iterator(); entries.increment(error)) {
    std::error_code typeError;
    if (!entries->is_regular_file(typeError)) continue;
    if (matchesFiletype(entries->path().extension().string())) files.push_back(entries->path());
  }
  std::sort(files.begin(), files.end());
  MetadataResult all;
  for (const fs::path& file : files)
    append(all, metadata(location.kind, file.string().c_str()));
  return all;
}

MetadataResult PresetScanner::crawlAll() {
  MetadataResult all;
  for (const DeclaredLocation& location : locations()) append(all, crawl(location));
  return all;
}

// ---- the indexer's functions ---------------------------------------------

PresetScanner& PresetScanner::of(const clapabi::PresetIndexer* indexer) {
  return *static_cast<PresetScanner*>(indexer->indexerData);
}

bool PresetScanner::admit(const char* call, bool declaration) {
  const std::string name = std::string("indexer ") + call;
  if (std::this_thread::get_id() != thread_)
    misuse_.add(name + " called from a thread other than the scanner's");
  switch (phase_) {
    case Phase::Creating:
      misuse_.add(name + " called from inside the factory's create; the indexer is for init and later");
      return false;
    case Phase::Created:
      misuse_.add(name + " called before the provider's init");
      return false;
    case Phase::Initialising:
      return true;
    case Phase::Ready:
      if (!declaration) return true;
      misuse_.add(name + " called after the provider's init returned; declarations belong in init");
      return false;
  }
  return false;
}

bool PresetScanner::declareFiletype(const clapabi::PresetIndexer* indexer,
                                    const clapabi::PresetFiletype* filetype) {
  PresetScanner& self = of(indexer);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("declare_filetype", true)) return false;
  if (filetype == nullptr || filetype->name == nullptr) {
    self.misuse_.add("indexer declare_filetype called without a filetype name");
    return false;
  }
  const std::string extension = filetype->fileExtension ? filetype->fileExtension : "";
  if (!extension.empty() && extension.front() == '.') {
    self.misuse_.add("indexer declare_filetype with the extension \"" + extension +
                     "\"; it is given without its dot");
    return false;
  }
  self.filetypes_.push_back({filetype->name, given(filetype->description), extension});
  return true;
}

bool PresetScanner::declareLocation(const clapabi::PresetIndexer* indexer,
                                    const clapabi::PresetLocation* location) {
  PresetScanner& self = of(indexer);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("declare_location", true)) return false;
  if (location == nullptr || location->name == nullptr) {
    self.misuse_.add("indexer declare_location called without a location name");
    return false;
  }
  const bool inModule = location->kind == clapabi::kPresetLocationPlugin;
  if (!inModule && location->kind != clapabi::kPresetLocationFile) {
    self.misuse_.add("indexer declare_location of the unknown kind " + std::to_string(location->kind));
    return false;
  }
  if (inModule != (location->location == nullptr)) {
    self.misuse_.add(inModule ? "indexer declare_location of the module's own presets with a path; "
                                "it must be null"
                              : "indexer declare_location of a file location without a path");
    return false;
  }
  self.locations_.push_back({location->flags, location->name, location->kind, given(location->location)});
  return true;
}

bool PresetScanner::declareSoundpack(const clapabi::PresetIndexer* indexer,
                                     const clapabi::PresetSoundpack* soundpack) {
  PresetScanner& self = of(indexer);
  std::lock_guard lock(self.mutex_);
  if (!self.admit("declare_soundpack", true)) return false;
  if (soundpack == nullptr || soundpack->id == nullptr || soundpack->name == nullptr) {
    self.misuse_.add("indexer declare_soundpack called without an id and a name");
    return false;
  }
  self.soundpacks_.push_back({soundpack->flags, soundpack->id, soundpack->name});
  return true;
}

const void* PresetScanner::getExtension(const clapabi::PresetIndexer* indexer, const char*) {
  PresetScanner& self = of(indexer);
  std::lock_guard lock(self.mutex_);
  self.admit("get_extension", false);
  return nullptr;  // this indexer has no extensions
}

}  // namespace host
