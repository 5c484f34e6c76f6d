#include "tools/vst3host/bundle.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>


namespace vst3host {

using namespace vst3abi;

std::string Bundle::binaryPath(const std::string& bundleOrFile) {
  namespace fs = std::filesystem;
  const fs::path path(bundleOrFile);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return bundleOrFile;
  const std::string stem = path.filename() == "" ? path.parent_path().stem().string()
                                                 : path.stem().string();
  return (path / "Contents" / "x86_64-linux" / (stem + ".so")).string();
}

std::unique_ptr<Bundle> Bundle::load(const std::string& bundleOrFile, std::string& error) {
  std::unique_ptr<Bundle> b(new Bundle());
  b->binary_ = binaryPath(bundleOrFile);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(b->binary_, ec)) {
    error = "no module file at " + b->binary_;
    return nullptr;
  }
  b->handle_ = dlopen(b->binary_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!b->handle_) {
    const char* why = dlerror();
    error = "cannot load " + b->binary_ + ": " + (why ? why : "no reason given");
    return nullptr;
  }
  auto enter = reinterpret_cast<InitModuleFunction>(b->symbol(kInitModuleName));
  auto exit = reinterpret_cast<ExitModuleFunction>(b->symbol(kExitModuleName));
  auto get = reinterpret_cast<GetFactoryFunction>(b->symbol(kGetFactoryName));
  if (!enter || !exit || !get) {
    error = b->binary_ + " lacks ModuleEntry, ModuleExit or GetPluginFactory";
    return nullptr;
  }
  if (!enter(b->handle_)) {
    error = "ModuleEntry of " + b->binary_ + " returned false";
    return nullptr;
  }
  b->exit_ = exit;
  b->factory_ = get();
  if (!b->factory_) {
    error = "GetPluginFactory of " + b->binary_ + " returned null";
    return nullptr;
  }
  b->factory2_ = queryAs<IPluginFactory2>(b->factory_);
  if (b->factory2_) b->factory2_->release();  // the factory itself holds us
  b->factory3_ = queryAs<IPluginFactory3>(b->factory_);
  if (b->factory3_) b->factory3_->release();
  return b;
}

Bundle::~Bundle() {
  if (factory_) factory_->release();
  if (exit_) exit_();
  if (handle_) dlclose(handle_);
}

void* Bundle::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::vector<ClassInfo> Bundle::classes() const {
  std::vector<ClassInfo> out;
  const int32 count = factory_->countClasses();
  for (int32 i = 0; i < count; ++i) {
    ClassInfo c;
    PClassInfo2 info2{};
    PClassInfo info{};
    if (factory2_ && factory2_->getClassInfo2(i, &info2) == kResultOk) {
      std::memcpy(c.cid.bytes, info2.cid, 16);
      c.category = std::string(info2.category, strnlen(info2.category, sizeof(info2.category)));
      c.name = std::string(info2.name, strnlen(info2.name, sizeof(info2.name)));
      c.subCategories =
          std::string(info2.subCategories, strnlen(info2.subCategories, sizeof(info2.subCategories)));
      c.vendor = std::string(info2.vendor, strnlen(info2.vendor, sizeof(info2.vendor)));
      c.version = std::string(info2.version, strnlen(info2.version, sizeof(info2.version)));
      c.sdkVersion = std::string(info2.sdkVersion, strnlen(info2.sdkVersion, sizeof(info2.sdkVersion)));
      c.classFlags = info2.classFlags;
      c.cardinality = info2.cardinality;
    } else if (factory_->getClassInfo(i, &info) == kResultOk) {
      std::memcpy(c.cid.bytes, info.cid, 16);
      c.category = std::string(info.category, strnlen(info.category, sizeof(info.category)));
      c.name = std::string(info.name, strnlen(info.name, sizeof(info.name)));
      c.cardinality = info.cardinality;
    } else {
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace vst3host
