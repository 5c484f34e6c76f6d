// kit::ui::View: the root of the editor. It owns every widget in one flat
// list (drawn in order, the last on top), finds the widget under the
// pointer, routes the pointer, wheel, keys and typed text, runs the one text
// entry, holds the open context menu and the help mode, and keeps a pool of
// offscreen images across widget rebuilds. The window converts native
// events to logical units and calls the operations below; everything runs
// on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/ui/menu_item.h"
#include "kit/ui/offscreen_slot.h"
#include "kit/ui/widget.h"

namespace vg {
class Context;
}

namespace kit::ui {

class MenuPopup;

// Which part of a frame View::draw draws. A frame in which only animating
// widgets change can take everything else from a picture kept from an
// earlier frame (the still layer) and draw only the live layer over it.
enum class Layer {
  All,    // background, every widget, help overlay, menu
  Still,  // background and every widget that is not live
  Live,   // the live widgets, help overlay, menu
};

// The plug-in's texts that the help panel shows when no widget is pointed.
struct ViewTexts {
  std::string name;
  std::string description;
  std::string version;
  std::string brand;  // empty for a personal brand
};

class View {
 public:
  View(float width, float height);
  // Widgets go in list order. Offscreen slots must have been released
  // (releaseOffscreen) while the GL context was still current.
  ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  float width() const { return width_; }
  float height() const { return height_; }

  // ---- building: the View owns what it is given, until the next relayout.
  Widget& add(std::unique_ptr<Widget> widget);
  template <class W, class... Args>
  W& add(Args&&... args) {
    auto widget = std::make_unique<W>(std::forward<Args>(args)...);
    W& ref = *widget;
    add(std::move(widget));
    return ref;
  }
  const std::vector<std::unique_ptr<Widget>>& widgets() const { return widgets_; }

  // ---- finding widgets
  // The topmost interactive widget whose rectangle holds the point.
  Widget* widgetAt(Point p) const;
  // The topmost widget with a help text whose rectangle holds the point,
  // interactive or not: a display that lets the pointer through can still
  // be explained.
  Widget* helpWidgetAt(Point p) const;
  std::optional<std::uint32_t> paramAt(Point p) const;
  // The first widget in list order that wants the navigation keys now.
  Widget* keyOwner() const;
  bool isAnimating() const;

  // ---- input
  void pointerDown(Point p, bool fine, bool isDouble);
  void pointerUp();
  void pointerMove(Point p, bool fine);
  void pointerLeave();
  void scroll(Point p, float delta, bool fine);
  void keyPress(Key key);
  void textInput(std::string_view text);
  // The keyboard focus went away: a running entry ends, committing when asked.
  void focusLost(bool commit);

  // ---- the text entry
  // Ends a running entry with commit, then starts one on the widget with its
  // rules and text, fully selected.
  void startEntry(Widget& widget);
  bool entryRunning() const { return entryWidget_ != nullptr; }
  Widget* entryWidget() const { return entryWidget_; }
  const EntryState& entryState() const { return entry_; }

  // ---- the context menu
  // Ends a running entry with commit, ends the capture and the hover, and
  // shows the items at p, replacing any open menu.
  void openMenu(std::vector<MenuItem> items, Point p);
  void closeMenu();
  bool menuOpen() const { return menu_ != nullptr; }
  MenuPopup* menu() const { return menu_.get(); }

  // ---- help mode (survives rebuilds; switching it off clears pointed)
  bool helpMode() const { return helpMode_; }
  void setHelpMode(bool on);
  // The widget whose help the overlay shows; kept by pointerMove in help mode.
  Widget* pointed() const { return pointed_; }
  void setPointed(Widget* widget) { pointed_ = widget; }
  const ViewTexts& texts() const { return texts_; }
  void setTexts(ViewTexts texts) { texts_ = std::move(texts); }

  Widget* captured() const { return captured_; }
  Widget* hovered() const { return hovered_; }

  // ---- rebuilding
  // A new size or layout: commits a running entry, closes the menu, forgets
  // every widget reference, destroys the widgets in list order and takes the
  // new size. Help mode and the offscreen images stay.
  void relayout(float width, float height);
  // The next slot of the pool, appended when all are handed out. Widgets ask
  // in their constructors, so after a rebuild each gets back its image.
  OffscreenSlot& offscreen();
  // The GL context goes away: every slot's framebuffer is deleted now.
  void releaseOffscreen();
  std::size_t offscreenSlotCount() const { return slots_.size(); }

  // ---- frames
  // Every widget's offscreen drawing, in list order, before the window sets
  // up its own framebuffer.
  void prepare(vg::Context& ctx, float scale, double dt);
  // Decides the layers for this frame: live are the animating widgets and
  // every widget after one that comes near it (it is drawn over it), so
  // that the still layer under the live one gives the very picture of
  // drawing everything in order. A live widget's backdrop goes with the
  // still layer unless a live widget before it comes near it (which must
  // then be drawn under it). False when no widget animates.
  bool splitLayers();
  // Whether the last splitLayers put this widget of the list in the live
  // layer, and its backdrop in the still one.
  bool drawnLive(std::size_t index) const { return index < live_.size() && live_[index] != kStill; }
  bool backdropStill(std::size_t index) const {
    return index < live_.size() && live_[index] == kLiveOverBackdrop;
  }
  // Whether the last splitLayers moved any widget from one layer to the
  // other (a still layer drawn before then lacks it or holds it wrongly).
  bool layersMoved() const { return layersMoved_; }
  // Background, widgets in order, the help overlay, the menu on top; of a
  // layer, only its part. Each widget advances right before it is drawn.
  void draw(vg::Context& ctx, double dt, Layer layer = Layer::All);

 private:
  void endEntry(bool commit);
  void endCapture();
  void setHovered(Widget* widget);

  float width_;
  float height_;
  std::vector<std::unique_ptr<Widget>> widgets_;
  std::vector<std::unique_ptr<OffscreenSlot>> slots_;  // boxed: widgets keep references
  // Per widget, from splitLayers, and the split before it; kept to reuse
  // their storage.
  enum : char { kStill = 0, kLive = 1, kLiveOverBackdrop = 2 };
  std::vector<char> live_;
  std::vector<char> liveBefore_;
  bool layersMoved_ = true;
  std::size_t nextSlot_ = 0;
  Widget* captured_ = nullptr;
  Widget* hovered_ = nullptr;
  std::unique_ptr<MenuPopup> menu_;
  std::uint64_t menuSerial_ = 0;  // counts openings and closings
  bool helpMode_ = false;
  ViewTexts texts_;
  Widget* pointed_ = nullptr;
  Widget* entryWidget_ = nullptr;
  EntryState entry_;
};

}  // namespace kit::ui
