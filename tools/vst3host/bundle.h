// A VST 3 module opened as a host of the platform opens it: the bundle
// folder's binary (Contents/x86_64-linux/<name>.so on Linux,
// Contents/x86_64-win/<name>.vst3 on Windows) or that file itself, loaded
// with every symbol bound, entered (ModuleEntry given the library's handle,
// or InitDll), the plug-in factory taken from GetPluginFactory. The
// destructor gives the factory back, exits the module (ModuleExit, ExitDll)
// and unloads the file. Paths are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vst3abi/factory.h"

namespace vst3host {

struct ClassInfo {
  vst3abi::Id cid{};
  std::string category;
  std::string name;
  std::string subCategories;
  std::string vendor;
  std::string version;
  std::string sdkVersion;
  vst3abi::uint32 classFlags = 0;
  vst3abi::int32 cardinality = 0;
};

class Bundle {
 public:
  // The binary inside a bundle folder, or the path itself when it is a file.
  static std::string binaryPath(const std::string& bundleOrFile);
  // Null with a message when the module cannot be used.
  static std::unique_ptr<Bundle> load(const std::string& bundleOrFile, std::string& error);
  // A module whose entry points are linked into this program itself.
  struct Entries {
    vst3abi::InitModuleFunction enter;
    vst3abi::ExitModuleFunction exit;
    vst3abi::GetFactoryFunction getFactory;
  };
  static std::unique_ptr<Bundle> linked(const Entries& entries, std::string& error);
  ~Bundle();
  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;

  const std::string& binary() const { return binary_; }
  void* handle() const { return handle_; }
  vst3abi::IPluginFactory* factory() const { return factory_; }
  // Null when the factory does not offer that interface (no reference kept).
  vst3abi::IPluginFactory2* factory2() const { return factory2_; }
  vst3abi::IPluginFactory3* factory3() const { return factory3_; }
  // Every class the factory lists, from its richest record.
  std::vector<ClassInfo> classes() const;
  // A symbol of the module; null when it has none (or is linked in).
  void* symbol(const char* name) const;

 private:
  Bundle() = default;
  bool start(const Entries& entries, std::string& error);
  std::string binary_;
  void* handle_ = nullptr;
  vst3abi::ExitModuleFunction exit_ = nullptr;
  vst3abi::IPluginFactory* factory_ = nullptr;
  vst3abi::IPluginFactory2* factory2_ = nullptr;
  vst3abi::IPluginFactory3* factory3_ = nullptr;
};

}  // namespace vst3host
