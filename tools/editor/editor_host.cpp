// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "tools/editor/editor_host.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include "platform/window/window.h"
#include "tools/demo/demo_music.h"
#include "tools/editor/demo_player.h"
#include "tools/editor/screen_driver.h"
#include "tools/session/plugin_session.h"
#include "tools/session/settings.h"
#include "tools/session/tool_error.h"

namespace editor_tool {
namespace {

using session::ToolError;
using Clock = std::chrono::steady_clock;

constexpr double kSampleRate = demo::kSampleRate;
constexpr auto kTimerPeriod = std::chrono::milliseconds(16);
// Ticks between two scripted steps, so the editor has drawn the last one.
constexpr int kStepTicks = 12;

// Closes the editor (and its timer) however the run ends.
struct OpenGui {
  host::Instance& plugin;
  ~OpenGui() { plugin.guiDestroy(); }
};

// The host's top-level window: the parent the editor lives in.
class HostWindow {
 public:
  HostWindow(host::Instance& plugin, const std::string& title, std::uint32_t width,
             std::uint32_t height)
      : plugin_(plugin), window_(native::Window::create()) {
    window_->setTitle(title);
    window_->setDefaultSize(width, height);
    window_->setResizable(plugin.guiCanResize());
    if (const auto minimum = plugin.guiAdjustSize(1, 1))
      window_->setMinimumSize(minimum->first, minimum->second);
    window_->setEventHandler([this](const native::Event& e) { onEvent(e); });
    if (!window_->realise()) throw ToolError("cannot open a window (is DISPLAY set?)");
  }
  ~HostWindow() { window_->setEventHandler({}); }

  native::Window& window() { return *window_; }
  bool closed() const { return closed_; }

 private:
  void onEvent(const native::Event& e) {
    switch (e.type) {
      case native::EventType::Close:
        closed_ = true;
        break;
      case native::EventType::Exposed:
        // The editor covers the whole window; this shows only while it resizes.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        break;
      case native::EventType::Configure:
        followUser(e.width, e.height);
        break;
      default:
        break;
    }
  }

  // The user resized the window: the editor takes the nearest size it
  // accepts, and the window takes that size in turn.
  void followUser(std::uint32_t width, std::uint32_t height) {
    const auto current = plugin_.guiSize();
    if (current && current->first == width && current->second == height) return;
    const auto adjusted = plugin_.guiAdjustSize(width, height);
    if (!adjusted || !plugin_.guiSetSize(adjusted->first, adjusted->second)) return;
    if (adjusted->first != width || adjusted->second != height)
      window_->setSize(adjusted->first, adjusted->second);
  }

  host::Instance& plugin_;
  std::unique_ptr<native::Window> window_;
  bool closed_ = false;
};

// The scripted steps and the screenshot, one tick at a time.
class Script {
 public:
  explicit Script(const Options& options) : options_(options) {
    if (options.screenshot) {
      driver_ = ScreenDriver::open();
      if (!driver_) throw ToolError("screenshots need a display with the XTest extension");
    }
  }
  bool active() const { return options_.screenshot.has_value(); }

  // Returns true when the screenshot has been written and the run is over.
  bool tick(int tickCount, std::uintptr_t window) {
    if (!active() || tickCount < options_.settleTicks || tickCount < nextTick_) return false;
    nextTick_ = tickCount + kStepTicks;
    if (step_ < options_.steps.size()) {
      const ScriptStep& s = options_.steps[step_++];
      if (s.kind == ScriptStep::Kind::Move) driver_->move(window, s.x, s.y);
      if (s.kind == ScriptStep::Kind::Click) driver_->click(window, s.x, s.y, 1);
      if (s.kind == ScriptStep::Kind::RightClick) driver_->click(window, s.x, s.y, 3);
      return false;
    }
    std::string why;
    if (!driver_->capture(window, *options_.screenshot, why))
      throw ToolError("cannot write the screenshot '" + *options_.screenshot + "': " + why);
    return true;
  }

 private:
  const Options& options_;
  std::unique_ptr<ScreenDriver> driver_;
  std::size_t step_ = 0;
  int nextTick_ = 0;
};

}  // namespace

std::string withSetting(const std::string& state, std::string_view key, std::string_view value) {
  const std::string line = std::string(key) + "=" + std::string(value);
  const std::string prefix = std::string(key) + "=";
  std::string out;
  bool replaced = false;
  std::size_t start = 0;
  while (start < state.size()) {
    std::size_t stop = state.find('\n', start);
    if (stop == std::string::npos) stop = state.size();
    const std::string_view current(state.data() + start, stop - start);
    out += current.starts_with(prefix) ? std::string_view(line) : current;
    replaced = replaced || current.starts_with(prefix);
    out += '\n';
    start = stop + 1;
  }
  if (!replaced) out += line + '\n';
  return out;
}

std::string withZoom(const std::string& state, double zoom) {
  char number[32];
  const auto [end, ec] = std::to_chars(number, number + sizeof number, zoom);
  return withSetting(state, "ui.zoom", std::string_view(number, ec == std::errc() ? end - number : 0));
}

void runEditor(const Options& options) {
  session::PluginSession session(options.module ? *options.module : session::defaultModulePath(),
                                 "vexa-editor");
  session::applySettings(session, {options.preset, options.stateFile, {}});
  host::Instance& plugin = session.instance();
  // The preset went in through preset load, which names it as the editor's
  // preset bar would; the zoom is a setting of the saved state.
  if (options.zoom) {
    std::optional<std::string> state = plugin.saveState();
    if (state) *state = withZoom(*state, *options.zoom);
    if (!state || !plugin.loadState(*state))
      throw ToolError("the plug-in did not take the settings");
  }
  if (!plugin.activate(kSampleRate, 1, DemoPlayer::kBlock))
    throw ToolError("the plug-in did not activate");
  // Declared before the editor so that the editor closes first, inside a
  // window that still exists.
  std::unique_ptr<HostWindow> top;
  if (!plugin.guiIsApiSupported("x11", false) || !plugin.guiCreate("x11", false))
    throw ToolError("the plug-in offers no editor embedded in an X11 window");
  OpenGui gui{plugin};
  const auto size = plugin.guiSize();
  if (!size) throw ToolError("the editor reports no size");

  top = std::make_unique<HostWindow>(plugin, session.pluginName(), size->first, size->second);
  Script script(options);
  clapabi::Window parent{};
  parent.api = "x11";
  parent.x11 = top->window().nativeHandle();
  if (!plugin.guiSetParent(parent)) throw ToolError("the editor did not open in the window");
  top->window().show();
  plugin.guiShow();

  // The demo loops its eight seconds; --silent plays one second of silence.
  host::Signal signal = options.silent ? host::Signal(2, std::vector<float>(48000, 0.0f))
                                       : demo::music(demo::kSampleRate);
  auto player = std::make_unique<DemoPlayer>(plugin, std::move(signal), kSampleRate);

  host::Host& host = session.host();
  int seenRequests = host.gui().resizeRequests;
  auto next = Clock::now();
  for (int tickCount = 0; !top->closed(); ++tickCount) {
    top->window().processEvents();
    host.fireTimers();
    // The editor asked for a new size (its grip or its zoom); this host
    // always agrees and its window follows.
    const host::GuiCalls calls = host.gui();
    if (calls.resizeRequests != seenRequests) {
      seenRequests = calls.resizeRequests;
      top->window().setSize(calls.lastWidth, calls.lastHeight);
    }
    if (script.tick(tickCount, top->window().nativeHandle())) break;
    next += kTimerPeriod;
    const auto now = Clock::now();
    if (now > next + 4 * kTimerPeriod) next = now;
    std::this_thread::sleep_until(next);
  }
  player.reset();
}

}  // namespace editor_tool
