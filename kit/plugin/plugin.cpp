#include "kit/plugin/plugin.h"

#include "kit/plugin/clap_glue.h"
#include "kit/plugin/denormal_guard.h"
#include "kit/plugin/state_stream.h"

namespace kit {

Plugin::Plugin(const clapabi::Host* host, const clapabi::PluginDescriptor* descriptor,
               ParamTable params)
    : host_(host),
      descriptor_(descriptor),
      brand_(&brandForVendor(descriptor && descriptor->vendor ? descriptor->vendor : "")),
      params_(params),
      edits_(params_, host_),
      presets_(brand_->folder, descriptor && descriptor->id ? descriptor->id : ""),
      editorHost_(host_),
      snapshots_(*this, presetName_, host_),
      session_(snapshots_),
      codec_({*this, settings_, session_, editorHost_, presetName_, host_}),
      activation_(host_) {
  clap_ = ClapGlue::pluginRecord(descriptor, this);
}

// The editor goes first, while everything it may look at still stands.
Plugin::~Plugin() { editorHost_.close(); }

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

bool Plugin::setParamFromText(std::uint32_t id, std::string_view text) {
  const std::optional<double> v = paramFromText(id, text);
  if (!v) return false;
  beginEdit(id);
  performEdit(id, *v);
  endEdit(id);
  return true;
}

// ---- presets and the random steps ---------------------------------------

bool Plugin::loadPreset(std::string_view name) {
  const std::optional<std::string> text = presets_.text(name, factoryPresets());
  return text && codec_.loadPreset(name, *text);
}

bool Plugin::loadPresetText(std::string_view name, std::string_view text) {
  return codec_.loadPreset(name, text);
}

bool Plugin::saveUserPreset(std::string_view name) {
  std::optional<std::string> saved = presets_.save(name, presetText());
  if (!saved) return false;
  presetName_ = std::move(*saved);
  return true;
}

void Plugin::randomStep(void (Plugin::*operation)(std::uint32_t)) {
  session_.randomStep([&](std::uint32_t seed) {
    (this->*operation)(seed);
    presetName_.clear();
  });
}

// ---- host-facing entry points -------------------------------------------

bool Plugin::hostActivate(double sampleRate) {
  // A host that hands over no usable rate would make every filter design
  // divide by zero; refusing is the only answer that keeps the sound sane.
  if (!Activation::usableRate(sampleRate)) return false;
  activation_.activate(sampleRate, latency());
  activate(sampleRate);
  return true;
}

clapabi::ProcessStatus Plugin::hostProcess(const clapabi::Process& process) {
  DenormalGuard denormals;
  edits_.drainTo(process.outEvents);
  dispatch_.run(process, *this, activation_.sampleRate());
  applyRestartRule();
  return clapabi::kProcessContinue;
}

void Plugin::hostParamsFlush(const clapabi::InputEvents* in, const clapabi::OutputEvents* out) {
  ProcessDispatch::applyParamEvents(in, params_);
  edits_.drainTo(out);
  // A flush while the transport stands still can switch what the latency
  // depends on; the host should not wait for the next block to hear it.
  applyRestartRule();
}

bool Plugin::saveToStream(const clapabi::OutputStream* stream) const {
  return writeStream(stream, saveStateText());
}

bool Plugin::loadFromStream(const clapabi::InputStream* stream) {
  const std::optional<std::string> text = readStream(stream);
  if (!text || !loadStateText(*text)) return false;
  // A state that changes the latency asks for the restart now: a host that
  // renders a session right after loading it may not process or call the
  // plug-in on its main thread before it has rendered it all.
  applyRestartRule();
  return true;
}

}  // namespace kit
