// Audio ports: a stereo main input (none for an instrument), an optional
// stereo sidechain, and a stereo main output.
#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

// The product's answers (kind, sidechain) are virtual calls: guarded.
std::uint32_t count(const clapabi::Plugin* p, bool isInput) noexcept {
  return guarded(0u, [&]() -> std::uint32_t {
    const Plugin* plugin = Plugin::from(p);
    if (!plugin) return 0;
    if (!isInput) return 1;
    if (plugin->kind() == PluginKind::Instrument) return 0;
    return plugin->hasSidechain() ? 2 : 1;
  });
}

void fill(clapabi::AudioPortInfo* info, clapabi::Id id, std::string_view name, std::uint32_t flags,
          clapabi::Id inPlacePair) noexcept {
  *info = {};
  info->id = id;
  copyText(info->name, sizeof(info->name), name.data(), name.size());
  info->flags = flags;
  info->channelCount = 2;
  info->portType = clapabi::kPortStereo;
  info->inPlacePair = inPlacePair;
}

bool get(const clapabi::Plugin* p, std::uint32_t index, bool isInput,
         clapabi::AudioPortInfo* info) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    if (!plugin || !info) return false;
    const bool instrument = plugin->kind() == PluginKind::Instrument;
    if (!isInput) {
      if (index != 0) return false;
      fill(info, 0, "Output", clapabi::kAudioPortIsMain, instrument ? clapabi::kInvalidId : 0);
      return true;
    }
    if (instrument) return false;
    if (index == 0) {
      fill(info, 0, "Input", clapabi::kAudioPortIsMain, 0);
      return true;
    }
    if (index == 1 && plugin->hasSidechain()) {
      fill(info, 1, "Sidechain", 0, clapabi::kInvalidId);
      return true;
    }
    return false;
  });
}

constexpr clapabi::PluginAudioPorts kTable{count, get};

}  // namespace

const clapabi::PluginAudioPorts* audioPortsExtension() { return &kTable; }

}  // namespace kit
