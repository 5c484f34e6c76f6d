#include "platform/vst3_adaptor/factory.h"

#include <atomic>
#include <cstring>
#include <type_traits>

#include "platform/vst3_adaptor/class_id.h"
#include "platform/vst3_adaptor/core.h"
#include "platform/vst3_adaptor/guard.h"
#include "platform/vst3_adaptor/module_state.h"
#include "platform/vst3_adaptor/sub_categories.h"
#include "vst3abi/utf16.h"

namespace vst3adaptor {
namespace {

using namespace vst3abi;

const char* textOr(const char* text, const char* fallback) { return text ? text : fallback; }

const clapabi::PluginDescriptor* descriptorAt(int32 index) {
  const auto all = clapDescriptors();
  return index >= 0 && static_cast<std::size_t>(index) < all.size() ? all[index] : nullptr;
}

class Factory final : public IPluginFactory3 {
 public:
  tresult VST3ABI_CALL queryInterface(const char* iid, void** obj) noexcept override {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (sameId(iid, FUnknown::kIid) || sameId(iid, IPluginFactory::kIid) ||
        sameId(iid, IPluginFactory2::kIid) || sameId(iid, IPluginFactory3::kIid)) {
      addRef();
      *obj = static_cast<IPluginFactory3*>(this);
      return kResultOk;
    }
    return kNoInterface;
  }
  // The factory lives as long as the module; the count only answers hosts.
  uint32 VST3ABI_CALL addRef() noexcept override { return ++refs_; }
  uint32 VST3ABI_CALL release() noexcept override { return refs_ > 0 ? --refs_ : 0; }

  tresult VST3ABI_CALL getFactoryInfo(PFactoryInfo* info) noexcept override {
    return guarded(kInternalError, [&] {
      if (!info) return kInvalidArgument;
      std::memset(info, 0, sizeof(*info));
      const clapabi::PluginDescriptor* d = descriptorAt(0);
      copyUtf8(info->vendor, sizeof(info->vendor), d ? textOr(d->vendor, "") : "");
      copyUtf8(info->url, sizeof(info->url), d ? textOr(d->url, "") : "");
      info->flags = PFactoryInfo::kUnicode;
      return kResultOk;
    });
  }

  int32 VST3ABI_CALL countClasses() noexcept override {
    return guarded(0, [] { return static_cast<int32>(clapDescriptors().size()); });
  }

  tresult VST3ABI_CALL getClassInfo(int32 index, PClassInfo* info) noexcept override {
    return describe(index, info, [](PClassInfo&, const clapabi::PluginDescriptor&) {});
  }

  tresult VST3ABI_CALL getClassInfo2(int32 index, PClassInfo2* info) noexcept override {
    return describe(index, info, [](PClassInfo2& i, const clapabi::PluginDescriptor& d) {
      copyUtf8(i.vendor, sizeof(i.vendor), textOr(d.vendor, ""));
      copyUtf8(i.version, sizeof(i.version), textOr(d.version, ""));
      copyUtf8(i.sdkVersion, sizeof(i.sdkVersion), kSdkVersion);
    });
  }

  tresult VST3ABI_CALL getClassInfoUnicode(int32 index, PClassInfoW* info) noexcept override {
    return describe(index, info, [](PClassInfoW& i, const clapabi::PluginDescriptor& d) {
      copyUtf16(i.vendor, textOr(d.vendor, ""));
      copyUtf16(i.version, textOr(d.version, ""));
      copyUtf16(i.sdkVersion, kSdkVersion);
    });
  }

  tresult VST3ABI_CALL createInstance(IdString cid, IdString iid, void** obj) noexcept override {
    return guarded(kInternalError, [&] {
      if (!obj) return kInvalidArgument;
      *obj = nullptr;
      if (!cid || !iid) return kInvalidArgument;
      for (const clapabi::PluginDescriptor* d : clapDescriptors()) {
        if (!sameId(cid, classIdFor(d->id))) continue;
        Core* core = Core::create(d);
        const tresult r = core->queryInterface(iid, obj);
        core->release();  // the host's reference, if any, is the one queryInterface added
        return r;
      }
      return kNoInterface;
    });
  }

  tresult VST3ABI_CALL setHostContext(FUnknown* context) noexcept override {
    return guarded(kInternalError, [&] {
      setFactoryHostContext(context);
      return kResultOk;
    });
  }

 private:
  // The parts the three records share, then the record's own rest.
  template <class Info, class Rest>
  static tresult describe(int32 index, Info* info, Rest rest) {
    return guarded(kInternalError, [&] {
      const clapabi::PluginDescriptor* d = descriptorAt(index);
      if (!info || !d) return kInvalidArgument;
      std::memset(info, 0, sizeof(*info));
      copyId(info->cid, classIdFor(d->id));
      info->cardinality = kManyInstances;
      copyUtf8(info->category, sizeof(info->category), kAudioEffectClass);
      if constexpr (std::is_same_v<Info, PClassInfoW>)
        copyUtf16(info->name, textOr(d->name, d->id));
      else
        copyUtf8(info->name, sizeof(info->name), textOr(d->name, d->id));
      if constexpr (!std::is_same_v<Info, PClassInfo>) {
        info->classFlags = 0;  // processor and controller are one object
        copyUtf8(info->subCategories, sizeof(info->subCategories), subCategories(d->features));
      }
      rest(*info, *d);
      return kResultOk;
    });
  }

  std::atomic<uint32> refs_{0};
};

}  // namespace

IPluginFactory* pluginFactory() {
  static Factory factory;
  factory.addRef();
  return &factory;
}

}  // namespace vst3adaptor
