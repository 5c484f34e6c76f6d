// The editor as the plug-in holds it while the host shows it: made by the
// factory the product installed, kept alive by one host timer, sized only
// with the host's consent. It also keeps the product's view builder, so that
// a product without an editor has nothing to supply.
#pragma once

#include <cstdint>
#include <memory>

#include "kit/plugin/editor.h"
#include "kit/plugin/host_calls.h"

namespace kit {

class EditorHost {
 public:
  explicit EditorHost(HostCalls host) : host_(host) {}
  EditorHost(const EditorHost&) = delete;
  EditorHost& operator=(const EditorHost&) = delete;
  ~EditorHost() { close(); }

  // Every operation: main thread, any state.
  void install(EditorFactory factory, ViewBuilder builder) {
    factory_ = factory;
    buildView_ = builder;
  }
  bool offered() const { return factory_ != nullptr; }
  // The product's widgets, when it installed a builder.
  void buildView(Plugin& plugin, ui::View& view) const {
    if (buildView_) buildView_(plugin, view);
  }

  Editor* editor() const { return editor_.get(); }
  // Any editor open before is closed first. Without the host's timer the
  // window would open and never draw, so it is refused then.
  bool open(Plugin& plugin, double zoom);
  void close();
  void tick() {
    if (editor_) editor_->tick();
  }

  // The editor's nearest size to a pixel size, given to it when the host agrees.
  void requestResize(std::uint32_t width, std::uint32_t height);
  // The same for a size at zoom 1, in pixels at the given zoom.
  void offerSize(Size logical, double zoom);
  // The editor takes a new zoom and the host hears of its new pixel size.
  void showZoom(double zoom);

 private:
  HostCalls host_;
  EditorFactory factory_ = nullptr;
  ViewBuilder buildView_ = nullptr;
  std::unique_ptr<Editor> editor_;
  clapabi::Id timerId_ = clapabi::kInvalidId;
};

}  // namespace kit
