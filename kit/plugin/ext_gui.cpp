// The editor as the host sees it: an embedded (never floating) child window
// of the platform's own window system.
#include <cstring>

#include "kit/plugin/extensions.h"
#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

#if defined(_WIN32)
constexpr const char* kApi = clapabi::kWindowApiWin32;
#else
constexpr const char* kApi = clapabi::kWindowApiX11;
#endif

bool isApiSupported(const clapabi::Plugin*, const char* api, bool isFloating) noexcept {
  return api && std::strcmp(api, kApi) == 0 && !isFloating;
}

bool getPreferredApi(const clapabi::Plugin*, const char** api, bool* isFloating) noexcept {
  if (api) *api = kApi;
  if (isFloating) *isFloating = false;
  return true;
}

bool create(const clapabi::Plugin* p, const char*, bool) noexcept {
  Plugin* plugin = Plugin::from(p);
  if (!plugin) return false;
  const bool opened = guarded(false, [&] { return plugin->openEditor(); });
  // A window half made when something threw is not left behind.
  if (!opened) guarded([&] { plugin->closeEditor(); });
  return opened;
}

void destroy(const clapabi::Plugin* p) noexcept {
  guarded([&] {
    if (Plugin* plugin = Plugin::from(p)) plugin->closeEditor();
  });
}

// The editor keeps its own zoom; the host's display scale is not used.
bool setScale(const clapabi::Plugin*, double) noexcept { return false; }

bool getSize(const clapabi::Plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    if (!plugin || !plugin->editor() || !width || !height) return false;
    *width = plugin->editor()->widthPx();
    *height = plugin->editor()->heightPx();
    return true;
  });
}

bool canResize(const clapabi::Plugin* p) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    return plugin && plugin->resizable();
  });
}

bool getResizeHints(const clapabi::Plugin* p, clapabi::GuiResizeHints* hints) noexcept {
  return guarded(false, [&] {
    const Plugin* plugin = Plugin::from(p);
    if (!plugin || !hints || !plugin->resizable()) return false;
    *hints = {};
    hints->canResizeHorizontally = true;
    hints->canResizeVertically = true;
    hints->preserveAspectRatio = false;
    return true;
  });
}

bool adjustSize(const clapabi::Plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    if (!plugin || !plugin->editor() || !width || !height) return false;
    plugin->editor()->adjustSize(*width, *height);
    return true;
  });
}

bool setSize(const clapabi::Plugin* p, std::uint32_t width, std::uint32_t height) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    return plugin && plugin->editor() && plugin->editor()->setSize(width, height);
  });
}

bool setParent(const clapabi::Plugin* p, const clapabi::Window* window) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    if (!plugin || !plugin->editor() || !window) return false;
#if defined(_WIN32)
    const auto handle = reinterpret_cast<std::uintptr_t>(window->win32);
#else
    const auto handle = static_cast<std::uintptr_t>(window->x11);
#endif
    return plugin->editor()->attach(handle);
  });
}

bool setTransient(const clapabi::Plugin*, const clapabi::Window*) noexcept { return false; }

void suggestTitle(const clapabi::Plugin*, const char*) noexcept {}

bool show(const clapabi::Plugin* p) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    if (plugin && plugin->editor()) plugin->editor()->show();
    return true;
  });
}

bool hide(const clapabi::Plugin* p) noexcept {
  return guarded(false, [&] {
    Plugin* plugin = Plugin::from(p);
    if (plugin && plugin->editor()) plugin->editor()->hide();
    return true;
  });
}

constexpr clapabi::PluginGui kTable{isApiSupported, getPreferredApi, create,       destroy,
                                    setScale,       getSize,         canResize,    getResizeHints,
                                    adjustSize,     setSize,         setParent,    setTransient,
                                    suggestTitle,   show,            hide};

// A frame that fails (memory for a path, a glyph) is dropped; the next tick
// draws again.
void onTimer(const clapabi::Plugin* p, clapabi::Id) noexcept {
  guarded([&] {
    if (Plugin* plugin = Plugin::from(p)) plugin->onTimer();
  });
}

constexpr clapabi::PluginTimerSupport kTimerTable{onTimer};

}  // namespace

const clapabi::PluginGui* guiExtension() { return &kTable; }
const clapabi::PluginTimerSupport* timerSupportExtension() { return &kTimerTable; }

}  // namespace kit
