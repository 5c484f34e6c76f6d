#include "tools/host/module.h"

#include "tools/host/module_library.h"

#include <filesystem>
#include <system_error>

namespace host {

bool versionCompatible(const clapabi::Version& version) { return version.major >= 1; }

std::string versionText(const clapabi::Version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.revision);
}

std::unique_ptr<Module> Module::load(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  error.clear();
  std::error_code ec;
  // dlopen searches the library path for a bare name; a host means a file.
  const fs::path file = fs::absolute(libraryPath(path), ec);
  const std::string shown = "\"" + path + "\"";
  if (ec || path.empty()) {
    error = "cannot load " + shown + ": not a usable path";
    return nullptr;
  }
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) {
    error = "cannot load " + shown + ": no such file";
    return nullptr;
  }
  if (!fs::is_regular_file(status)) {
    error = "cannot load " + shown + ": not a regular file";
    return nullptr;
  }

  std::unique_ptr<Module> module(new Module());
  module->path_ = libraryPathText(file);
  std::string why;
  module->handle_ = openLibrary(file, why);
  if (module->handle_ == nullptr) {
    error = "cannot load " + shown + ": not a loadable " + kLibraryKind + " (" + why + ")";
    return nullptr;
  }
  const auto* entry = static_cast<const clapabi::PluginEntry*>(librarySymbol(module->handle_, "clap_entry"));
  if (entry == nullptr) {
    error = shown + " is not a plug-in module: it has no clap_entry symbol";
    return nullptr;  // the destructor unloads the file
  }
  if (!module->enter(*entry, shown, error)) return nullptr;
  return module;
}

std::unique_ptr<Module> Module::linked(const clapabi::PluginEntry& entry, const std::string& path,
                                       std::string& error) {
  error.clear();
  std::unique_ptr<Module> module(new Module());
  module->path_ = path;
  if (!module->enter(entry, "the linked-in module", error)) return nullptr;
  return module;
}

bool Module::enter(const clapabi::PluginEntry& entry, const std::string& shown, std::string& error) {
  if (!versionCompatible(entry.clapVersion)) {
    error = shown + " speaks CLAP " + versionText(entry.clapVersion) + ", which this host (CLAP " +
            versionText(clapabi::kVersion) + ") cannot load";
    return false;
  }
  if (entry.init == nullptr || entry.deinit == nullptr || entry.getFactory == nullptr) {
    error = "clap_entry of " + shown + " lacks its init, deinit or get-factory function";
    return false;
  }
  if (!entry.init(path_.c_str())) {
    error = "clap_entry init of " + shown + " returned false";
    return false;
  }
  entry_ = &entry;  // from here on the destructor calls deinit
  const auto* factory =
      static_cast<const clapabi::PluginFactory*>(entry.getFactory(clapabi::kPluginFactoryId));
  if (factory == nullptr) {
    error = shown + " offers no plug-in factory (\"" + clapabi::kPluginFactoryId + "\")";
    return false;
  }
  if (factory->getPluginCount == nullptr || factory->getPluginDescriptor == nullptr ||
      factory->createPlugin == nullptr) {
    error = "the plug-in factory of " + shown + " lacks one of its functions";
    return false;
  }
  factory_ = factory;
  return true;
}

Module::~Module() {
  if (entry_ != nullptr) entry_->deinit();
  if (handle_ != nullptr) closeLibrary(handle_);
}

std::uint32_t Module::pluginCount() const { return factory_->getPluginCount(factory_); }

const clapabi::PluginDescriptor* Module::descriptor(std::uint32_t index) const {
  return factory_->getPluginDescriptor(factory_, index);
}

std::vector<const clapabi::PluginDescriptor*> Module::descriptors() const {
  std::vector<const clapabi::PluginDescriptor*> out;
  const std::uint32_t count = pluginCount();
  for (std::uint32_t i = 0; i < count; ++i)
    if (const auto* d = descriptor(i)) out.push_back(d);
  return out;
}

const clapabi::PluginDescriptor* Module::findDescriptor(std::string_view id) const {
  for (const auto* d : descriptors())
    if (d->id != nullptr && id == d->id) return d;
  return nullptr;
}

}  // namespace host
