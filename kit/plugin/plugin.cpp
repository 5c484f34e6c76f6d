#include "kit/plugin/plugin.h"

#include "kit/plugin/clap_glue.h"

namespace kit {

Plugin::Plugin(const clapabi::Host* host, const clapabi::PluginDescriptor* descriptor,
               ParamTable params)
    : host_(host),
      descriptor_(descriptor),
      params_(params),
      brand_(&brandForVendor(descriptor && descriptor->vendor ? descriptor->vendor : "")),
      presetStore_(std::make_unique<PresetStore>(
          brand_->folder, descriptor && descriptor->id ? descriptor->id : "")) {
  clap_ = ClapGlue::pluginRecord(descriptor, this);
}

Plugin::~Plugin() { closeEditor(); }

Plugin* Plugin::from(const clapabi::Plugin* plugin) {
  return plugin ? static_cast<Plugin*>(plugin->pluginData) : nullptr;
}

std::string_view Plugin::description() const {
  return descriptor_ && descriptor_->description ? descriptor_->description : "";
}

// ---- parameters ---------------------------------------------------------

namespace {
bool sameMapping(const ParamInfo& a, const ParamInfo& b) {
  return a.min == b.min && a.max == b.max && a.logarithmic == b.logarithmic;
}
}  // namespace

std::string Plugin::paramText(std::uint32_t id, double value) const {
  const ParamInfo* row = params_.find(id);
  if (!row) return {};
  const ParamInfo d = displayParam(*row);
  if (sameMapping(d, *row)) return d.format(value);
  return d.format(d.fromNormalised(row->toNormalised(value)));
}

std::optional<double> Plugin::paramFromText(std::uint32_t id, std::string_view text) const {
  const ParamInfo* row = params_.find(id);
  if (!row) return std::nullopt;
  const ParamInfo d = displayParam(*row);
  const std::optional<double> v = d.parse(text);
  if (!v) return std::nullopt;
  if (sameMapping(d, *row)) return row->clamp(*v);
  return row->fromNormalised(d.toNormalised(*v));
}

void Plugin::requestFlush() const {
  if (const auto* p = hostExtension<clapabi::HostParams>(clapabi::kExtParams)) {
    if (p->requestFlush) p->requestFlush(host_);
  }
}

void Plugin::rescanParams(std::uint32_t flags) const {
  if (const auto* p = hostExtension<clapabi::HostParams>(clapabi::kExtParams)) {
    if (p->rescan) p->rescan(host_, flags);
  }
}

void Plugin::queueEvent(HostEventQueue::Kind kind, std::uint32_t id, double value) {
  // A full queue drops the event; the value is stored all the same and the
  // host still hears that something waits.
  hostEvents_.push(kind, id, value);
  requestFlush();
}

void Plugin::beginEdit(std::uint32_t id) {
  beginChange();
  queueEvent(HostEventQueue::Kind::GestureBegin, id);
}

void Plugin::performEdit(std::uint32_t id, double value) {
  if (!params_.setValue(id, value)) return;
  queueEvent(HostEventQueue::Kind::Value, id, params_.value(id));
  if (params_.find(id)->stepped()) rescanParams(clapabi::kParamRescanText);
}

void Plugin::endEdit(std::uint32_t id) {
  queueEvent(HostEventQueue::Kind::GestureEnd, id);
  endChange();
}

bool Plugin::setParamFromText(std::uint32_t id, std::string_view text) {
  const std::optional<double> v = paramFromText(id, text);
  if (!v) return false;
  beginChange();
  queueEvent(HostEventQueue::Kind::GestureBegin, id);
  if (params_.setValue(id, *v)) {
    queueEvent(HostEventQueue::Kind::Value, id, params_.value(id));
    if (params_.find(id)->stepped()) rescanParams(clapabi::kParamRescanText);
  }
  queueEvent(HostEventQueue::Kind::GestureEnd, id);
  endChange();
  return true;
}

// ---- lifecycle ----------------------------------------------------------

bool Plugin::hostActivate(double sampleRate) {
  // A host that hands over no usable rate would make every filter design
  // divide by zero; refusing is the only answer that keeps the sound sane.
  if (!(sampleRate > 0) || sampleRate > 1e7) return false;
  sampleRate_ = sampleRate;
  reportedLatency_ = latency();
  restartRequested_.store(false, std::memory_order_relaxed);
  active_.store(true, std::memory_order_relaxed);
  // Only a real change is told: some hosts answer the notice by activating
  // again from inside it, and a notice on every activation would then never
  // end. What the host was told is settled before it hears, so such a nested
  // activation finds nothing new to tell.
  if (reportedLatency_ != toldLatency_) {
    toldLatency_ = reportedLatency_;
    if (const auto* l = hostExtension<clapabi::HostLatency>(clapabi::kExtLatency)) {
      if (l->changed) l->changed(host_);
    }
  }
  activate(sampleRate);
  return true;
}

void Plugin::hostDeactivate() { active_.store(false, std::memory_order_relaxed); }

void Plugin::applyRestartRule() {
  if (!active_.load(std::memory_order_relaxed)) return;
  if (latency() != reportedLatency_ && host_ && host_->requestRestart &&
      !restartRequested_.exchange(true, std::memory_order_relaxed)) {
    host_->requestRestart(host_);
  }
}

// ---- editor -------------------------------------------------------------

bool Plugin::openEditor() {
  closeEditor();
  if (!editorFactory_) return false;
  editor_ = editorFactory_(*this, zoom_);
  if (!editor_) return false;
  // The host's timer is the editor's only heartbeat: without it the window
  // would open and never draw, so the host is told the editor cannot open.
  const auto* t = hostExtension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport);
  clapabi::Id id = clapabi::kInvalidId;
  if (!t || !t->registerTimer || !t->registerTimer(host_, 16, &id) ||
      id == clapabi::kInvalidId) {
    editor_.reset();
    return false;
  }
  timerId_ = id;
  return true;
}

void Plugin::closeEditor() {
  if (timerId_ != clapabi::kInvalidId) {
    if (const auto* t =
            hostExtension<clapabi::HostTimerSupport>(clapabi::kExtTimerSupport)) {
      if (t->unregisterTimer) t->unregisterTimer(host_, timerId_);
    }
  }
  timerId_ = clapabi::kInvalidId;
  editor_.reset();
}

void Plugin::onTimer() {
  if (editor_) editor_->tick();
}

void Plugin::requestResize(std::uint32_t width, std::uint32_t height) {
  if (!editor_) return;
  editor_->adjustSize(width, height);
  const auto* gui = hostExtension<clapabi::HostGui>(clapabi::kExtGui);
  if (gui && gui->requestResize && gui->requestResize(host_, width, height)) {
    editor_->setSize(width, height);
  }
}

}  // namespace kit
