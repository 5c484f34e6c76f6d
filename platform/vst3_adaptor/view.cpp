#include "platform/vst3_adaptor/view.h"

#include <cstring>

#include "platform/vst3_adaptor/core.h"
#include "platform/vst3_adaptor/guard.h"

namespace vst3adaptor {

using namespace vst3abi;

namespace {

#if defined(_WIN32)
constexpr const char* kPlatformType = kPlatformTypeHWND;
constexpr const char* kApi = clapabi::kWindowApiWin32;
#else
constexpr const char* kPlatformType = kPlatformTypeX11EmbedWindowID;
constexpr const char* kApi = clapabi::kWindowApiX11;
#endif

bool isOurType(IdString type) { return type && std::strcmp(type, kPlatformType) == 0; }

}  // namespace

View* View::open(Core& core) {
  const auto* gui = core.extension<clapabi::PluginGui>(clapabi::kExtGui);
  if (!gui || !gui->isApiSupported || !gui->isApiSupported(core.plugin(), kApi, false))
    return nullptr;
  auto* view = new View(core);
  if (!view->ensureGui()) {
    view->release();
    return nullptr;
  }
  return view;
}

View::View(Core& core) : core_(&core) { core.addRef(); }

View::~View() {
  closeGui();
  if (frame_) frame_->release();
  if (core_) {
    Core* c = core_;
    core_ = nullptr;
    c->viewClosed(this);
    c->release();
  }
}

tresult View::queryInterface(const char* iid, void** obj) noexcept {
  if (!obj) return kInvalidArgument;
  *obj = nullptr;
  if (sameId(iid, FUnknown::kIid) || sameId(iid, IPlugView::kIid))
    *obj = static_cast<IPlugView*>(this);
  else if (sameId(iid, IPlugViewContentScaleSupport::kIid))
    *obj = static_cast<IPlugViewContentScaleSupport*>(this);
  if (!*obj) return kNoInterface;
  addRef();
  return kResultOk;
}

uint32 View::addRef() noexcept { return ++refs_; }

uint32 View::release() noexcept {
  const uint32 left = --refs_;
  if (left == 0) guardedVoid([this] { delete this; });
  return left;
}

const clapabi::PluginGui* View::gui() const {
  return core_ ? core_->extension<clapabi::PluginGui>(clapabi::kExtGui) : nullptr;
}

bool View::ensureGui() {
  if (guiMade_) return true;
  const clapabi::PluginGui* g = gui();
  if (!g || !g->create || !g->create(core_->plugin(), kApi, false)) return false;
  guiMade_ = true;
  return true;
}

void View::closeGui() {
  const clapabi::PluginGui* g = gui();
  if (attached_ && g && g->hide) g->hide(core_->plugin());
  attached_ = false;
  if (guiMade_ && g && g->destroy) g->destroy(core_->plugin());
  guiMade_ = false;
}

void View::pluginGoing() {
  closeGui();
  // The view stays with the host until it lets go, inert.
  if (core_) {
    Core* c = core_;
    core_ = nullptr;
    c->viewClosed(this);
    c->release();
  }
}

tresult View::isPlatformTypeSupported(IdString type) noexcept {
  return guarded(kResultFalse, [&] {
    if (!core_) return kResultFalse;
    Core::MainCall call(*core_);
    return isOurType(type) ? kResultTrue : kResultFalse;
  });
}

tresult View::attached(void* parent, IdString type) noexcept {
  return guarded(kResultFalse, [&] {
    if (!core_) return kResultFalse;
    Core::MainCall call(*core_);
    if (!isOurType(type)) return kResultFalse;
    if (!parent) return kInvalidArgument;
    if (attached_) return kResultFalse;
    if (!ensureGui()) return kResultFalse;
    const clapabi::PluginGui* g = gui();
    clapabi::Window window{};
    window.api = kApi;
#if defined(_WIN32)
    window.win32 = parent;
#else
    window.x11 = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(parent));
#endif
    if (!g->setParent || !g->setParent(core_->plugin(), &window)) return kResultFalse;
    if (g->show) g->show(core_->plugin());
    attached_ = true;
    return kResultOk;
  });
}

tresult View::removed() noexcept {
  return guarded(kResultFalse, [&] {
    if (!core_) return kResultFalse;
    Core::MainCall call(*core_);
    if (!attached_) return kResultFalse;
    core_->contextMenu().clear();
    closeGui();
    return kResultOk;
  });
}

// Input reaches the plug-in's own window directly.
tresult View::onWheel(float) noexcept { return kResultFalse; }
tresult View::onKeyDown(char16, int16, int16) noexcept { return kResultFalse; }
tresult View::onKeyUp(char16, int16, int16) noexcept { return kResultFalse; }
tresult View::onFocus(TBool) noexcept { return kResultOk; }

tresult View::getSize(ViewRect* size) noexcept {
  return guarded(kResultFalse, [&] {
    if (!size) return kInvalidArgument;
    if (!core_) return kResultFalse;
    Core::MainCall call(*core_);
    const clapabi::PluginGui* g = gui();
    std::uint32_t w = 0, h = 0;
    if (!ensureGui() || !g->getSize || !g->getSize(core_->plugin(), &w, &h)) return kResultFalse;
    *size = ViewRect{0, 0, static_cast<int32>(w), static_cast<int32>(h)};
    return kResultOk;
  });
}

tresult View::onSize(ViewRect* newSize) noexcept {
  return guarded(kResultFalse, [&] {
    if (!newSize || newSize->width() < 0 || newSize->height() < 0) return kInvalidArgument;
    if (!core_ || !guiMade_) return kResultFalse;
    Core::MainCall call(*core_);
    const clapabi::PluginGui* g = gui();
    std::uint32_t w = 0, h = 0;
    const auto wanted = [&] {
      return std::make_pair(static_cast<std::uint32_t>(newSize->width()),
                            static_cast<std::uint32_t>(newSize->height()));
    }();
    if (g->getSize && g->getSize(core_->plugin(), &w, &h) && w == wanted.first &&
        h == wanted.second)
      return kResultOk;
    if (!g->canResize || !g->canResize(core_->plugin())) return kResultFalse;
    w = wanted.first;
    h = wanted.second;
    if (g->adjustSize) g->adjustSize(core_->plugin(), &w, &h);
    return g->setSize && g->setSize(core_->plugin(), w, h) ? kResultOk : kResultFalse;
  });
}

tresult View::setFrame(IPlugFrame* frame) noexcept {
  return guarded(kResultFalse, [&] {
    if (frame) frame->addRef();
    if (frame_) frame_->release();
    frame_ = frame;
#if !defined(_WIN32)
    if (!core_) return kResultOk;
    Core::MainCall call(*core_);
    linux_ui::IRunLoop* loop = queryAs<linux_ui::IRunLoop>(frame);
    core_->setFrameRunLoop(loop);
    if (loop) loop->release();
#endif
    return kResultOk;
  });
}

tresult View::canResize() noexcept {
  return guarded(kResultFalse, [&] {
    if (!core_) return kResultFalse;
    Core::MainCall call(*core_);
    const clapabi::PluginGui* g = gui();
    return g && g->canResize && g->canResize(core_->plugin()) ? kResultTrue : kResultFalse;
  });
}

tresult View::checkSizeConstraint(ViewRect* rect) noexcept {
  return guarded(kResultFalse, [&] {
    if (!rect) return kInvalidArgument;
    if (!core_ || !guiMade_) return kResultFalse;
    Core::MainCall call(*core_);
    const clapabi::PluginGui* g = gui();
    std::uint32_t w = static_cast<std::uint32_t>(rect->width() > 0 ? rect->width() : 0);
    std::uint32_t h = static_cast<std::uint32_t>(rect->height() > 0 ? rect->height() : 0);
    const bool resizable = g->canResize && g->canResize(core_->plugin());
    // A fixed size answers with itself.
    const bool ok = resizable ? g->adjustSize && g->adjustSize(core_->plugin(), &w, &h)
                              : g->getSize && g->getSize(core_->plugin(), &w, &h);
    if (!ok) return kResultFalse;
    rect->right = rect->left + static_cast<int32>(w);
    rect->bottom = rect->top + static_cast<int32>(h);
    return kResultTrue;
  });
}

tresult View::setContentScaleFactor(float factor) noexcept {
  return guarded(kResultFalse, [&] {
    if (!core_ || !guiMade_) return kResultFalse;
    Core::MainCall call(*core_);
    const clapabi::PluginGui* g = gui();
    return g->setScale && g->setScale(core_->plugin(), factor) ? kResultOk : kResultFalse;
  });
}

bool View::requestResize(std::uint32_t width, std::uint32_t height) {
  if (!frame_ || !attached_) return false;
  ViewRect rect{0, 0, static_cast<int32>(width), static_cast<int32>(height)};
  return frame_->resizeView(this, &rect) == kResultOk;
}

}  // namespace vst3adaptor
