// The plug-in core's view of an open editor. The editor framework implements
// it; the core only creates it through a factory the product installs, so the
// core builds and runs without any windowing or drawing code.
#pragma once

#include <cstdint>
#include <memory>

namespace kit {

class Plugin;
namespace ui {
class View;
}

// An editor size in logical units (the editor at zoom 1).
struct Size {
  float width = 0;
  float height = 0;
};

// Every operation: main thread, any state (the gui extension, the host's timer).
class Editor {
 public:
  virtual ~Editor() = default;
  // Places the editor in the host's parent window; false when it cannot be shown.
  virtual bool attach(std::uintptr_t parentWindow) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual std::uint32_t widthPx() const = 0;
  virtual std::uint32_t heightPx() const = 0;
  // Turns a proposed pixel size into the nearest size the editor accepts.
  virtual void adjustSize(std::uint32_t& width, std::uint32_t& height) const = 0;
  virtual bool setSize(std::uint32_t width, std::uint32_t height) = 0;
  virtual void setScale(double zoom) = 0;
  // One host timer tick: process window events, draw when something changed.
  virtual void tick() = 0;
};

using EditorFactory = std::unique_ptr<Editor> (*)(Plugin& plugin, double zoom);
// Builds the product's widgets into the editor's root view, below the
// framework's own. Installed with the factory: a product without an editor
// has none to supply.
using ViewBuilder = void (*)(Plugin& plugin, ui::View& view);

}  // namespace kit
