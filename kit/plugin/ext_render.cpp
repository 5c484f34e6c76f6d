// Render mode: offline and realtime rendering process alike.
#include "kit/plugin/extensions.h"

namespace kit {
namespace {

bool hasHardRealtimeRequirement(const clapabi::Plugin*) { return false; }
bool set(const clapabi::Plugin*, clapabi::RenderMode) { return true; }

constexpr clapabi::PluginRender kTable{hasHardRealtimeRequirement, set};

}  // namespace

const clapabi::PluginRender* renderExtension() { return &kTable; }

}  // namespace kit
