// A plug-in module file opened as a host opens it: loaded with immediate
// binding, its entry checked and initialised, its plug-in factory found.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// The standard's rule: every 1.x entry can be loaded by a 1.x host.
bool versionCompatible(const clapabi::Version& version);
std::string versionText(const clapabi::Version& version);

class Module {
 public:
  // Null with a message in error when the file cannot be used.
  static std::unique_ptr<Module> load(const std::string& path, std::string& error);
  // A module whose code is linked into this program: entered, checked and
  // let go as a loaded file is, with path given to init. For a probe that
  // sees only the program's own allocations (a Windows DLL has a runtime
  // of its own).
  static std::unique_ptr<Module> linked(const clapabi::PluginEntry& entry, const std::string& path,
                                        std::string& error);
  // Calls the entry's deinit and unloads the file. Every plug-in created
  // from the module must be destroyed first.
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  // The absolute path the module was loaded from and given to init.
  const std::string& path() const { return path_; }
  const clapabi::PluginEntry& entry() const { return *entry_; }
  const clapabi::PluginFactory& factory() const { return *factory_; }

  std::uint32_t pluginCount() const;
  // Null for an index the factory has no descriptor for.
  const clapabi::PluginDescriptor* descriptor(std::uint32_t index) const;
  // Every descriptor the factory lists, in index order, skipping nulls.
  std::vector<const clapabi::PluginDescriptor*> descriptors() const;
  const clapabi::PluginDescriptor* findDescriptor(std::string_view id) const;

 private:
  Module() = default;
  // Checks the entry, calls its init and finds the factory; false with a
  // message naming the module as shown.
  bool enter(const clapabi::PluginEntry& entry, const std::string& shown, std::string& error);

  std::string path_;
  void* handle_ = nullptr;
  const clapabi::PluginEntry* entry_ = nullptr;
  const clapabi::PluginFactory* factory_ = nullptr;
};

}  // namespace host
