#include "tools/vst3host/bundle.h"

#include <cstring>
#include <filesystem>

#include "tools/host/module_library.h"

namespace vst3host {

using namespace vst3abi;

namespace {

#if defined(_WIN32)
constexpr char kBinaryFolder[] = "x86_64-win";
constexpr char kBinarySuffix[] = ".vst3";
#else
constexpr char kBinaryFolder[] = "x86_64-linux";
constexpr char kBinarySuffix[] = ".so";
#endif

}  // namespace

std::string Bundle::binaryPath(const std::string& bundleOrFile) {
  namespace fs = std::filesystem;
  const fs::path path = host::libraryPath(bundleOrFile);
  std::error_code ec;
  if (!fs::is_directory(path, ec)) return bundleOrFile;
  const fs::path stem = path.filename() == "" ? path.parent_path().stem() : path.stem();
  fs::path binary = path / "Contents" / kBinaryFolder / stem;
  binary += kBinarySuffix;
  return host::libraryPathText(binary);
}

std::unique_ptr<Bundle> Bundle::load(const std::string& bundleOrFile, std::string& error) {
  std::unique_ptr<Bundle> b(new Bundle());
  b->binary_ = binaryPath(bundleOrFile);
  const std::filesystem::path file = host::libraryPath(b->binary_);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no module file at " + b->binary_;
    return nullptr;
  }
  std::string why;
  b->handle_ = host::openLibrary(file, why);
  if (!b->handle_) {
    error = "cannot load " + b->binary_ + ": " + why;
    return nullptr;
  }
  const Entries entries{reinterpret_cast<InitModuleFunction>(b->symbol(kInitModuleName)),
                        reinterpret_cast<ExitModuleFunction>(b->symbol(kExitModuleName)),
                        reinterpret_cast<GetFactoryFunction>(b->symbol(kGetFactoryName))};
  if (!b->start(entries, error)) return nullptr;
  return b;
}

std::unique_ptr<Bundle> Bundle::linked(const Entries& entries, std::string& error) {
  std::unique_ptr<Bundle> b(new Bundle());
  b->binary_ = "(linked into this program)";
  if (!b->start(entries, error)) return nullptr;
  return b;
}

bool Bundle::start(const Entries& entries, std::string& error) {
  // A host of ours insists on all three, optional as Windows makes the
  // first two: the module is meant to have them.
  if (!entries.enter || !entries.exit || !entries.getFactory) {
    error = binary_ + " lacks " + kInitModuleName + ", " + kExitModuleName + " or " + kGetFactoryName;
    return false;
  }
#if defined(_WIN32)
  const bool entered = entries.enter();
#else
  const bool entered = entries.enter(handle_);
#endif
  if (!entered) {
    error = std::string(kInitModuleName) + " of " + binary_ + " returned false";
    return false;
  }
  exit_ = entries.exit;
  factory_ = entries.getFactory();
  if (!factory_) {
    error = std::string(kGetFactoryName) + " of " + binary_ + " returned null";
    return false;
  }
  factory2_ = queryAs<IPluginFactory2>(factory_);
  if (factory2_) factory2_->release();  // the factory itself holds us
  factory3_ = queryAs<IPluginFactory3>(factory_);
  if (factory3_) factory3_->release();
  return true;
}

Bundle::~Bundle() {
  if (factory_) factory_->release();
  if (exit_) exit_();
  if (handle_) host::closeLibrary(handle_);
}

void* Bundle::symbol(const char* name) const {
  return handle_ ? host::librarySymbol(handle_, name) : nullptr;
}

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
