// Render mode: offline and realtime rendering process alike.
#include "kit/plugin/extensions.h"

namespace kit {
namespace {

bool hasHardRealtimeRequirement(const clapabi::Plugin*) noexcept { return false; }
bool set(const clapabi::Plugin*, clapabi::RenderMode) noexcept { return true; }

constexpr clapabi::PluginRender kTable{hasHardRealtimeRequirement, set};

}  // namespace

const clapabi::PluginRender* renderExtension() { return &kTable; }

}  // namespace kit
