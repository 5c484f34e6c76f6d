// GL first: the project's GL header refuses to follow another one.
#include "platform/gl/gl.h"

#include "kit/ui/window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "kit/base/brand.h"
#include "kit/draw/fonts_load.h"
#include "kit/draw/theme.h"
#include "kit/plugin/plugin.h"
#include "kit/shot/frame_shot.h"
#include "kit/shot/mark_export.h"
#include "kit/shot/shot_variables.h"
#include "kit/shot/statistics_line.h"
#include "kit/ui/chrome.h"
#include "kit/ui/clipboard.h"
#include "kit/ui/param_menu.h"
#include "kit/ui/window_keys.h"
#include "platform/vg/vg.h"
#include "platform/window/window.h"

namespace kit::ui {
namespace {

// Pixels are logical units times the zoom, halves rounded away from zero.
std::uint32_t toPixels(double logical) {
  const double px = std::round(logical);
  if (!(px > 0)) return 0;
  return px >= 4294967295.0 ? std::numeric_limits<std::uint32_t>::max()
                            : static_cast<std::uint32_t>(px);
}

Size initialSize(const Plugin& plugin) {
  const Size stored = plugin.storedEditorSize();
  return stored.width > 0 ? stored : plugin.defaultSize();
}

ViewTexts viewTexts(const Plugin& plugin) {
  const clapabi::PluginDescriptor& d = plugin.descriptor();
  ViewTexts texts;
  texts.name = d.name ? d.name : "";
  texts.description = std::string(plugin.description());
  texts.version = d.version ? d.version : "";
  const Brand& brand = plugin.brand();
  // The personal brand shows no line; the company's names itself and its credit.
  if (brand.vendorName != kPersonalBrand.vendorName)
    texts.brand = std::string(brand.vendorName) + " " + std::string(brand.credit);
  return texts;
}

}  // namespace

Window::Window(Plugin& plugin, double zoom) : Window(plugin, zoom, native::Window::create()) {}

Window::Window(Plugin& plugin, double zoom, std::unique_ptr<native::Window> nativeWindow)
    : plugin_(plugin),
      view_(initialSize(plugin).width, initialSize(plugin).height),
      scale_(zoom),
      native_(std::move(nativeWindow)),
      framesFolder_(shot::variable(shot::kShotFrames)),
      lastValues_(plugin.params().size(), std::numeric_limits<double>::quiet_NaN()) {
  view_.setTexts(viewTexts(plugin));
  layoutRevision_ = buildChrome(plugin_, view_, browser_);

  // The native layer always makes a double-buffered GL 3.3 core context with
  // 8 stencil bits and no wait for the vertical blank; the window system may
  // not resize the editor: sizes go through the host.
  native_->setEventHandler([this](const native::Event& event) { onEvent(event); });
  native_->setTitle(view_.texts().name);
  native_->setDefaultSize(widthPx(), heightPx());
  native_->setResizable(false);
}

Window::~Window() {
  if (shot::variable(shot::kShot))
    shot::printStatistics({pacer_.busiestSecond(), pacer_.ticksPerFrame(), pacer_.cost().value_or(0)});
  // The Unrealise event releases the drawing context and the offscreen
  // images while the GL context is still current.
  native_->unrealise();
  native_->setEventHandler({});
  native_.reset();
}

// ---- the host's calls ------------------------------------------------------

bool Window::attach(std::uintptr_t parentWindow) {
  native_->setParent(parentWindow);
  realised_ = native_->realise();
  return realised_;
}

void Window::show() {
  if (realised_) native_->show();
}

void Window::hide() {
  if (realised_) native_->hide();
}

std::uint32_t Window::widthPx() const { return toPixels(view_.width() * scale_); }
std::uint32_t Window::heightPx() const { return toPixels(view_.height() * scale_); }

void Window::adjustSize(std::uint32_t& width, std::uint32_t& height) const {
  if (!plugin_.resizable()) {
    width = widthPx();
    height = heightPx();
    return;
  }
  const Size minimum = plugin_.minimumSize();
  const Size maximum = plugin_.maximumEditorSize();
  width = std::clamp(width, toPixels(minimum.width * scale_),
                     std::max(toPixels(minimum.width * scale_), toPixels(maximum.width * scale_)));
  height = std::clamp(height, toPixels(minimum.height * scale_),
                      std::max(toPixels(minimum.height * scale_), toPixels(maximum.height * scale_)));
}

bool Window::setSize(std::uint32_t width, std::uint32_t height) {
  std::uint32_t w = width, h = height;
  adjustSize(w, h);
  if (w != width || h != height) return false;
  if (width == widthPx() && height == heightPx()) return true;
  const Size logicalSize{static_cast<float>(width / scale_), static_cast<float>(height / scale_)};
  plugin_.setStoredEditorSize(logicalSize);
  rebuild(logicalSize.width, logicalSize.height);
  shots_.resized();
  native_->setSize(width, height);
  return true;
}

void Window::setScale(double zoom) {
  scale_ = zoom;
  dirty_ = true;
  native_->setSize(widthPx(), heightPx());
}

void Window::tick() {
  native_->processEvents();
  ++tickCount_;
  if (plugin_.layoutRevision() != layoutRevision_) {
    rebuild(view_.width(), view_.height());
    shots_.rebuilt();
  }
  if (!realised_ || !native_->visible()) return;
  const bool animate = view_.isAnimating() && tickCount_ % pacer_.ticksPerFrame() == 0;
  if (framesFolder_ || animate || changedSinceFrame()) native_->postRedisplay();
}

void Window::rebuild(float width, float height) {
  view_.relayout(width, height);
  layoutRevision_ = buildChrome(plugin_, view_, browser_);
  dirty_ = true;
}

bool Window::changedSinceFrame() const { return dirty_ || valuesChanged() || looksChanged(); }

bool Window::looksChanged() const {
  return plugin_.currentPresetName() != lastLooks_.presetName ||
         plugin_.themeName() != lastLooks_.themeName || plugin_.showingB() != lastLooks_.showingB;
}

bool Window::valuesChanged() const {
  const ParamStore& params = plugin_.params();
  for (std::size_t i = 0; i < lastValues_.size(); ++i) {
    // A NaN on either side never compares equal, so it counts as a change.
    if (!(params.valueAt(i) == lastValues_[i])) return true;
  }
  return false;
}

// ---- events ----------------------------------------------------------------

Point Window::logical(const native::Event& event) const {
  return {static_cast<float>(event.x / scale_), static_cast<float>(event.y / scale_)};
}

void Window::onEvent(const native::Event& event) {
  using native::EventType;
  const Point p = logical(event);
  const bool fine = (event.modifiers & (native::ModShift | native::ModCtrl)) != 0;
  switch (event.type) {
    case EventType::PointerIn:
    case EventType::PointerOut:
    case EventType::ButtonDown:
    case EventType::ButtonUp:
    case EventType::Motion:
    case EventType::Scroll:
    // A key changes what is drawn as often as a click does (an entry's text,
    // a closed menu), so it asks for a frame as well.
    case EventType::KeyDown:
      dirty_ = true;
      break;
    default:
      break;
  }
  switch (event.type) {
    case EventType::Realise:
      nvg_ = vg::Context::create(vg::kAntialias | vg::kStencilStrokes);
      if (nvg_) loadFonts(*nvg_);
      break;
    case EventType::Unrealise:
      view_.releaseOffscreen();
      still_.release();
      nvg_.reset();
      break;
    case EventType::Exposed:
      drawFrame();
      break;
    case EventType::FocusLost:
      dirty_ = true;
      view_.focusLost(true);
      break;
    case EventType::KeyDown:
      keyPress(event);
      break;
    case EventType::Text:
      dirty_ = true;
      view_.textInput(event.text);
      break;
    case EventType::PointerOut:
      view_.pointerLeave();
      break;
    case EventType::ButtonDown:
      if (event.button == 0) primaryPress(p, fine);
      break;
    case EventType::ButtonUp:
      if (event.button == 0) primaryRelease();
      if (event.button == 1) contextMenu(p, fine);
      break;
    case EventType::Motion:
      if (resizing_) {
        plugin_.requestResize(toPixels((p.x + resizeOffset_.x) * scale_),
                              toPixels((p.y + resizeOffset_.y) * scale_));
      } else {
        view_.pointerMove(p, fine);
      }
      break;
    case EventType::Scroll:
      view_.scroll(p, event.dy, fine);
      break;
    default:
      break;
  }
  returnFocusIfDone();
}

void Window::primaryPress(Point p, bool fine) {
  if (plugin_.resizable() && inSizeGrip(p, view_.width(), view_.height())) {
    resizing_ = true;
    resizeOffset_ = {view_.width() - p.x, view_.height() - p.y};
    return;
  }
  const bool isDouble = clicks_.press(native_->time(), p);
  plugin_.beginChange();
  view_.pointerDown(p, fine, isDouble);
  if ((view_.entryRunning() || view_.keyOwner() != nullptr) && !focusTaken_) {
    native_->grabFocus();
    focusTaken_ = true;
  }
}

void Window::primaryRelease() {
  if (resizing_) {
    resizing_ = false;
    return;
  }
  view_.pointerUp();
  // Closes every step still open: one press and release, one undo step.
  plugin_.finishChange();
}

void Window::contextMenu(Point p, bool fine) {
  view_.closeMenu();
  view_.pointerMove(p, fine);
  const std::optional<std::uint32_t> param = view_.paramAt(p);
  if (!param) return;
  view_.openMenu(paramMenu(plugin_, *param), p);
  // Escape must reach the editor while the menu is open.
  native_->grabFocus();
  focusTaken_ = true;
}

void Window::keyPress(const native::Event& event) {
  const KeyState state{view_.entryRunning(), view_.keyOwner() != nullptr, view_.menuOpen(),
                       view_.helpMode()};
  switch (keyAction(event.key, event.modifiers, state)) {
    case KeyAction::Undo:
      plugin_.undo();
      break;
    case KeyAction::Redo:
      plugin_.redo();
      break;
    case KeyAction::Paste:
      view_.textInput(clipboardText());
      break;
    case KeyAction::CloseOverlays:
      view_.closeMenu();
      view_.setHelpMode(false);
      break;
    case KeyAction::Navigate:
      view_.keyPress(*viewKey(event.key));
      break;
    case KeyAction::None:
      break;
  }
}

void Window::returnFocusIfDone() {
  const KeyState state{view_.entryRunning(), view_.keyOwner() != nullptr, view_.menuOpen(),
                       view_.helpMode()};
  if (!shouldReturnFocus(focusTaken_, state)) return;
  focusTaken_ = false;
  if (native_->hasFocus()) native_->giveFocusToParent();
}

// ---- frames ----------------------------------------------------------------

void Window::drawFrame() {
  const bool changed = changedSinceFrame();
  dirty_ = false;
  const ParamStore& params = plugin_.params();
  for (std::size_t i = 0; i < lastValues_.size(); ++i) lastValues_[i] = params.valueAt(i);
  if (looksChanged())
    lastLooks_ = {plugin_.currentPresetName(), std::string(plugin_.themeName()), plugin_.showingB()};

  const double start = native_->time();
  const double dt = pacer_.beginFrame(start, framesFolder_.has_value());
  currentTheme = &findTheme(plugin_.themeName());
  if (nvg_ && !markExported_) {
    markExported_ = true;
    if (const auto prefix = shot::variable(shot::kShotLogo))
      shot::exportMark(*nvg_, plugin_.mark(), currentTheme->accent, *prefix);
  }
  const float scale = static_cast<float>(scale_);
  if (nvg_) view_.prepare(*nvg_, scale, dt);

  const int w = static_cast<int>(widthPx());
  const int h = static_cast<int>(heightPx());
  const PixelRect whole{0, 0, w, h};
  lastFrameLayered_ = nvg_ && still_.split(view_, *nvg_, w, h, scale, dt, changed);
  // Over a framebuffer that still holds the last frame, drawn in layers over
  // this same still picture, only what the live layer drew then and draws
  // now changes: the picture is put back there alone, once the live layer
  // is recorded and its reach known.
  bool partial = lastFrameLayered_ && !still_.drawnAnew() && liveDrawnBefore_ && native_->keepsLastFrame();
  if (lastFrameLayered_ && !partial) still_.putBack(whole, w, h);
  if (!lastFrameLayered_) {
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    // With the depth (which nothing tests) a stencil that shares its words
    // with a depth buffer is cleared by a plain fill, not word by word.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  const std::optional<PixelRect> drawnBefore = liveDrawnBefore_;
  liveDrawnBefore_.reset();
  lastPartialArea_ = {};
  if (!nvg_) return;

  const auto record = [&](double step) {
    nvg_->beginFrame(view_.width(), view_.height(), scale);
    view_.draw(*nvg_, step, lastFrameLayered_ ? Layer::Live : Layer::All);
  };
  record(dt);
  if (partial && nvg_->frameSentEarly()) {
    // Part of it reached GL before the picture under it was put back: the
    // live layer again over all of the picture (the widgets have advanced).
    nvg_->cancelFrame();
    still_.putBack(whole, w, h);
    record(0);
    partial = false;
  }
  bool grip = plugin_.resizable();
  if (lastFrameLayered_) {
    PixelRect drawn;
    nvg_->frameBounds(drawn.x, drawn.y, drawn.width, drawn.height);
    liveDrawnBefore_ = drawn;
    if (partial) {
      PixelRect area = unite(*drawnBefore, drawn);
      // The grip stays as the last frame left it unless its corner is put back.
      if (grip) {
        const PixelRect corner = sizeGripPixels();
        grip = overlap(area, corner);
        if (grip) area = unite(area, corner);
      }
      still_.putBack(area, w, h);
      native_->presentOnly(area.x, area.y, area.width, area.height);
      lastPartialArea_ = area;
    }
  }
  if (grip) drawSizeGrip();
  // The native window presents the frame once this event handler returns.
  nvg_->endFrame();

  // The window's first frame and the first that draws the still picture
  // are where the driver compiles its programs for each framebuffer.
  const bool setUp = frameCount_ == 0 || (lastFrameLayered_ && !stillSetUp_);
  if (lastFrameLayered_) stillSetUp_ = true;
  pacer_.frameDrawn(native_->time() - start, setUp);
  ++frameCount_;
  // After the frame is drawn and before it is presented.
  const shot::FrameStates states{view_.menuOpen(), view_.helpMode(), view_.entryRunning(), browser_.open};
  for (const std::string& path :
       shots_.afterFrame(frameCount_, states, shot::FrameVariables::fromEnvironment(), framesFolder_))
    shot::writeFrameShot(path, static_cast<int>(widthPx()), static_cast<int>(heightPx()));
}

PixelRect Window::sizeGripPixels() const {
  // The strokes span 2 to 12 units in from the corner, a unit wide: 14
  // units and a pixel more on each side hold them.
  const double x = (view_.width() - 14) * scale_, y = (view_.height() - 14) * scale_;
  const int left = static_cast<int>(std::floor(x)) - 1, top = static_cast<int>(std::floor(y)) - 1;
  return {left, top, static_cast<int>(widthPx()) - left, static_cast<int>(heightPx()) - top};
}

void Window::drawSizeGrip() {
  vg::Context& ctx = *nvg_;
  const float w = view_.width();
  const float h = view_.height();
  ctx.strokeColor(colour(palette::kMuted));
  ctx.strokeWidth(1);
  for (const float c : {4.0f, 8.0f, 12.0f}) {
    ctx.beginPath();
    ctx.moveTo(w - c, h - 2);
    ctx.lineTo(w - 2, h - c);
    ctx.stroke();
  }
}

std::unique_ptr<Editor> createEditor(Plugin& plugin, double zoom) {
  return std::make_unique<Window>(plugin, zoom);
}

}  // namespace kit::ui
