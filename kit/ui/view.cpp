#include "kit/ui/view.h"

#include <algorithm>

#include "kit/draw/theme.h"
#include "kit/ui/help_overlay.h"
#include "kit/ui/menu_popup.h"
#include "platform/vg/vg.h"

namespace kit::ui {

View::View(float width, float height) : width_(width), height_(height) {}

View::~View() {
  // Widgets go first and in list order, while the menu and the entry state
  // they may refer to still exist.
  for (auto& widget : widgets_) widget.reset();
}

Widget& View::add(std::unique_ptr<Widget> widget) {
  widgets_.push_back(std::move(widget));
  return *widgets_.back();
}

// ---- finding widgets ------------------------------------------------------

Widget* View::widgetAt(Point p) const {
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
    if ((*it)->interactive() && (*it)->contains(p)) return it->get();
  return nullptr;
}

Widget* View::helpWidgetAt(Point p) const {
  for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
    if ((*it)->contains(p) && (*it)->describe()) return it->get();
  return nullptr;
}

std::optional<std::uint32_t> View::paramAt(Point p) const {
  if (const Widget* w = widgetAt(p)) return w->paramAt();
  return std::nullopt;
}

Widget* View::keyOwner() const {
  for (const auto& widget : widgets_)
    if (widget->ownsKeys()) return widget.get();
  return nullptr;
}

bool View::isAnimating() const {
  return std::any_of(widgets_.begin(), widgets_.end(),
                     [](const std::unique_ptr<Widget>& w) { return w->animating(); });
}

// ---- pointer --------------------------------------------------------------

void View::endCapture() {
  Widget* w = captured_;
  if (!w) return;
  captured_ = nullptr;
  w->pressed = false;
  w->mouseUp();
}

void View::setHovered(Widget* widget) {
  if (widget == hovered_) return;
  if (hovered_) hovered_->hovered = false;
  hovered_ = widget;
  if (hovered_) hovered_->hovered = true;
}

void View::pointerDown(Point p, bool fine, bool isDouble) {
  // A running entry takes the press: a click inside it stays there, any
  // other click only ends it.
  if (entryWidget_) {
    Widget* w = widgetAt(p);
    if (w == entryWidget_ && w->entryAt(p)) return;
    endEntry(true);
    return;
  }

  if (menu_) {
    // The menu stays open while the chosen action runs. An action that
    // closes or replaces the menu itself leaves the result as it is.
    const std::uint64_t serial = menuSerial_;
    if (menu_->click(p) && serial == menuSerial_) closeMenu();
    return;
  }

  Widget* w = widgetAt(p);
  // In help mode a press on a widget with help (or on nothing) only keeps or
  // ends the overlay; widgets without help, such as the header's help
  // button, still work.
  if (helpMode_ && (!w || w->describe())) {
    if (!helpWidgetAt(p)) setHelpMode(false);
    return;
  }

  // A capture whose release never came (the window system swallowed it)
  // ends before the new one, so the old widget closes its gesture.
  endCapture();
  captured_ = w;
  if (!w) return;
  if (isDouble && w->entryAt(p)) {
    captured_ = nullptr;
    startEntry(*w);
    return;
  }
  w->pressed = true;
  if (isDouble && w->takesDoubleClick(p))
    w->doubleClick();
  else
    w->mouseDown(p, fine);
}

void View::pointerUp() { endCapture(); }

void View::pointerMove(Point p, bool fine) {
  if (menu_) {
    menu_->hover(p);
    return;
  }
  if (captured_) {
    captured_->drag(p, fine);
    return;
  }
  if (helpMode_) pointed_ = helpWidgetAt(p);
  setHovered(widgetAt(p));
  if (hovered_) hovered_->hover(p);
}

void View::pointerLeave() {
  if (hovered_ && !captured_) setHovered(nullptr);
}

void View::scroll(Point p, float delta, bool fine) {
  if (menu_ || helpMode_) return;
  if (Widget* w = widgetAt(p)) w->wheel(delta, fine);
}

// ---- keys and the text entry -----------------------------------------------

void View::keyPress(Key key) {
  if (entryWidget_) {
    switch (key) {
      case Key::Enter:
      case Key::Tab:
        endEntry(true);
        return;
      case Key::Escape:
        endEntry(false);
        return;
      case Key::Backspace:
        if (entry_.replacePending) {
          entry_.text.clear();
          entry_.replacePending = false;
        } else if (!entry_.text.empty()) {
          entry_.text.pop_back();
        }
        return;
      case Key::Up:
      case Key::Down:
        break;
    }
  }
  if (Widget* owner = keyOwner()) owner->keyDown(key);
}

void View::textInput(std::string_view text) {
  if (!entryWidget_) return;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    const bool printable = c >= 32 && c <= 126;
    if (!printable && !(c == '\n' && entry_.rules.multiline)) continue;
    if (entry_.replacePending) {
      entry_.text.clear();
      entry_.replacePending = false;
    }
    if (entry_.text.size() >= entry_.rules.maxLength) continue;
    entry_.text.push_back(entry_.rules.decimalPoint && ch == ',' ? '.' : ch);
  }
}

void View::focusLost(bool commit) { endEntry(commit); }

void View::startEntry(Widget& widget) {
  endEntry(true);
  entry_.rules = widget.entryRules();
  entry_.text = widget.entryText();
  entry_.replacePending = true;
  entryWidget_ = &widget;
  widget.entry = &entry_;
}

void View::endEntry(bool commit) {
  Widget* w = entryWidget_;
  if (!w) return;
  w->entry = nullptr;
  entryWidget_ = nullptr;
  std::string text = std::move(entry_.text);
  entry_ = {};
  // Last, so that a widget whose commit starts another entry finds a clean state.
  if (commit) w->commitEntry(text);
}

// ---- menu and help -----------------------------------------------------------

void View::openMenu(std::vector<MenuItem> items, Point p) {
  endEntry(true);
  endCapture();
  setHovered(nullptr);
  ++menuSerial_;
  menu_ = std::make_unique<MenuPopup>(std::move(items), p, width_, height_);
}

void View::closeMenu() {
  ++menuSerial_;
  menu_.reset();
}

void View::setHelpMode(bool on) {
  helpMode_ = on;
  if (!on) pointed_ = nullptr;
}

// ---- rebuilding and offscreen images ---------------------------------------------

void View::relayout(float width, float height) {
  endEntry(true);
  closeMenu();
  pointed_ = nullptr;
  captured_ = nullptr;
  hovered_ = nullptr;
  for (auto& widget : widgets_) widget.reset();
  widgets_.clear();
  live_.clear();
  liveBefore_.clear();
  width_ = width;
  height_ = height;
  nextSlot_ = 0;
}

OffscreenSlot& View::offscreen() {
  if (nextSlot_ == slots_.size()) slots_.push_back(std::make_unique<OffscreenSlot>());
  return *slots_[nextSlot_++];
}

void View::releaseOffscreen() {
  for (auto& slot : slots_) slot->release();
}

// ---- frames ---------------------------------------------------------------------

void View::prepare(vg::Context& ctx, float scale, double dt) {
  for (std::size_t i = 0; i < widgets_.size(); ++i) widgets_[i]->prepare(ctx, scale, dt);
}

bool View::splitLayers() {
  live_.swap(liveBefore_);
  live_.assign(widgets_.size(), 0);
  // A widget's anti-aliased edges and strokes centred on its border reach a
  // little past its rectangle; anything within this margin counts as near.
  constexpr float kMargin = 2;
  const auto near = [](const Widget& a, const Widget& b) {
    return a.x - kMargin < b.x + b.width && b.x - kMargin < a.x + a.width &&
           a.y - kMargin < b.y + b.height && b.y - kMargin < a.y + a.height;
  };
  bool any = false;
  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    const Widget& w = *widgets_[i];
    const bool animating = w.animating();
    bool nearLive = false;
    for (std::size_t j = 0; j < i && !nearLive; ++j) nearLive = live_[j] != kStill && near(*widgets_[j], w);
    any = any || animating;
    if (!animating && !nearLive)
      live_[i] = kStill;
    else
      live_[i] = animating && !nearLive && w.hasBackdrop() ? kLiveOverBackdrop : kLive;
  }
  layersMoved_ = live_ != liveBefore_;
  return any;
}

void View::draw(vg::Context& ctx, double dt, Layer layer) {
  if (layer != Layer::Live) {
    ctx.beginPath();
    ctx.rect(0, 0, width_, height_);
    ctx.fillColor(colour(palette::kBackground));
    ctx.fill();
  }

  for (std::size_t i = 0; i < widgets_.size(); ++i) {
    Widget& w = *widgets_[i];
    const bool live = drawnLive(i);
    if (layer == Layer::Still && live) {
      // A live widget's backdrop is part of the still picture; the widget
      // advances with its live part.
      if (backdropStill(i)) {
        ctx.save();
        w.drawBackdrop(ctx);
        ctx.restore();
      }
      continue;
    }
    if (layer == Layer::Live && !live) continue;
    w.advance(dt);
    ctx.save();
    if (layer == Layer::Live && backdropStill(i))
      w.drawOverBackdrop(ctx);
    else
      w.draw(ctx);
    ctx.restore();
  }
  if (layer == Layer::Still) return;
  if (helpMode_) {
    ctx.save();
    drawHelpOverlay(ctx, *this);
    ctx.restore();
  }
  // The menu is always on top.
  if (menu_) {
    ctx.save();
    menu_->draw(ctx);
    ctx.restore();
  }
}

}  // namespace kit::ui
