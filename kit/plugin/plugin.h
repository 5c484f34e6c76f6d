// kit::Plugin: the object the host talks to. It implements every host-facing
// behaviour once; a product derives from it, hands it constant tables and
// overrides the virtual operations below. The work is done by collaborators
// the plug-in owns, one job each; the operations here hand it to them.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <clapabi/clapabi.h>

#include "kit/base/brand.h"
#include "kit/base/path_op.h"
#include "kit/plugin/activation.h"
#include "kit/plugin/edit_session.h"
#include "kit/plugin/editor.h"
#include "kit/plugin/editor_host.h"
#include "kit/plugin/editor_settings.h"
#include "kit/plugin/host_calls.h"
#include "kit/plugin/param_edits.h"
#include "kit/plugin/preset_catalog.h"
#include "kit/plugin/process_context.h"
#include "kit/plugin/process_dispatch.h"
#include "kit/plugin/setting_snapshots.h"
#include "kit/plugin/state_codec.h"
#include "kit/presets/factory_preset.h"
#include "kit/presets/preset_store.h"
#include "kit/values/param_info.h"
#include "kit/values/param_store.h"
#include "kit/values/state_text.h"

namespace kit {

// Notes on the operations say which thread may call them: main (the host's
// main thread), audio (its audio thread) or either; and, where it matters, in
// which state: inactive (created or deactivated) or active (between the
// host's activate and deactivate, when process calls may come). A note holds
// for every operation under it up to the next note.
class Plugin {
 public:
  // Main thread, from the module factory.
  Plugin(const clapabi::Host* host, const clapabi::PluginDescriptor* descriptor,
         ParamTable params);
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  // ---- operations the product provides or overrides, in slot order ----
  // Main thread, inactive.
  virtual ~Plugin();
  // Main thread, inactive: from hostActivate.
  virtual void activate(double sampleRate) = 0;
  // Audio thread, active (the host's reset); a product's own activate may call it too.
  virtual void reset() {}
  // Audio thread, active; never at the same time as hostParamsFlush.
  virtual void process(const ProcessContext& context) = 0;
  // Main thread, any state: the editor and its sizes. The product's widgets
  // come from the view builder installed with its editor factory.
  virtual Size defaultSize() const = 0;
  virtual void buildView(ui::View& view) { editorHost_.buildView(*this, view); }
  virtual bool resizable() const { return false; }
  virtual Size minimumSize() const { return defaultSize(); }
  // Either: the main thread at activation, the audio thread after each block.
  virtual std::uint32_t latency() const { return 0; }
  // Main thread, any state: saved state, presets, snapshots.
  virtual std::int32_t layoutRevision() const { return 0; }
  virtual void writeExtraNumbers(std::vector<NumberEntry>& /*numbers*/) const {}
  virtual void readExtraNumbers(const std::vector<NumberEntry>& /*numbers*/) {}
  // Main thread.
  virtual std::string_view description() const;
  // Either: the audio ports on the main thread, each process call on the audio thread.
  virtual bool hasSidechain() const { return false; }
  // A live value a control may show beside the parameter's own; null for none.
  // Main thread; the audio thread writes the value behind the pointer.
  virtual const std::atomic<float>* paramActivity(std::uint32_t /*id*/) const { return nullptr; }
  // Main thread, any state.
  virtual void writeExtraText(std::vector<TextEntry>& /*texts*/) const {}
  virtual void readExtraText(const std::vector<TextEntry>& /*texts*/) {}
  // Main thread; dice and mutate only inside an open history step.
  virtual std::span<const FactoryPreset> factoryPresets() const { return {}; }
  virtual bool offersRandom() const { return false; }
  virtual void dice(std::uint32_t /*seed*/) {}
  virtual void mutate(std::uint32_t /*seed*/) {}
  // Main thread: every text conversion runs there.
  virtual ParamInfo displayParam(const ParamInfo& row) const { return row; }

  // ---- identity and product choices ----
  // Either thread: set as the product is created (main thread, inactive), then fixed.
  const clapabi::Plugin* clapPlugin() const { return &clap_; }
  static Plugin* from(const clapabi::Plugin* plugin);
  const clapabi::Host* host() const { return host_.host(); }
  const clapabi::PluginDescriptor& descriptor() const { return *descriptor_; }
  const Brand& brand() const { return *brand_; }
  PluginKind kind() const { return kind_; }
  void setKind(PluginKind kind) { kind_ = kind; }
  // The theme is kept by name; the editor framework owns the theme records.
  std::string_view themeName() const { return themeName_; }
  void setThemeName(std::string_view name) { themeName_ = name; }
  glyph::Mark mark() const { return mark_; }
  void setMark(glyph::Mark mark) { mark_ = mark; }
  // The editor the module offers, and the product's widgets in it.
  void setEditorFactory(EditorFactory factory, ViewBuilder builder = nullptr) {
    editorHost_.install(factory, builder);
  }
  bool hasEditorFactory() const { return editorHost_.offered(); }

  // Looks a host extension up at each use; null when the host lacks it.
  // Either thread: the host answers lookups on any thread.
  template <class T>
  const T* hostExtension(const char* id) const {
    return host_.extension<T>(id);
  }

  // ---- parameters (values are plain values in their own unit) ----
  // Either: each value is one atomic, last writer wins.
  ParamStore& params() { return params_; }
  const ParamStore& params() const { return params_; }
  ParamTable paramTable() const { return params_.table(); }
  // Main thread.
  std::string paramText(std::uint32_t id, double value) const;
  std::optional<double> paramFromText(std::uint32_t id, std::string_view text) const;

  // Editor edits: each stores the value at once and queues the matching event
  // for the host. Main thread, any state: the event queue's one producer.
  void beginEdit(std::uint32_t id) {
    session_.beginChange();
    edits_.begin(id);
  }
  void performEdit(std::uint32_t id, double value) { edits_.perform(id, value); }
  void endEdit(std::uint32_t id) {
    edits_.end(id);
    session_.endChange();
  }
  bool setParamFromText(std::uint32_t id, std::string_view text);

  // ---- saved state, settings and presets ----
  // Main thread, any state: all of the saved state, settings, presets and editor looks.
  std::string saveStateText() const { return codec_.save(); }
  bool loadStateText(std::string_view text) { return codec_.load(text); }
  std::string presetText() const { return codec_.presetText(); }
  std::vector<std::string> presetNames() const { return presets_.names(factoryPresets()); }
  bool loadPreset(std::string_view name);
  // What loadPreset does once it has found the preset's text: one history
  // step that sets the values and names the preset current; false, with
  // nothing changed, for a text that is no preset.
  bool loadPresetText(std::string_view name, std::string_view text);
  bool saveUserPreset(std::string_view name);
  PresetStore& presetStore() { return presets_.store(); }
  const PresetStore& presetStore() const { return presets_.store(); }
  const std::string& currentPresetName() const { return presetName_; }

  double zoom() const { return settings_.zoom(); }
  void setZoom(double zoom) {
    settings_.setZoom(zoom);
    editorHost_.showZoom(settings_.zoom());
  }
  // The editor size at zoom 1; zero width means "not stored" (use defaultSize).
  Size storedEditorSize() const { return settings_.storedSize(); }
  // Kept within the editor's limits; a zero width forgets the stored size.
  void setStoredEditorSize(Size size) { settings_.setStoredSize(size, editorSizes()); }
  // The largest editor at zoom 1: eight times the default size, and never
  // more than the largest zoom can draw on a GL surface.
  Size maximumEditorSize() const { return EditorSettings::maximumSize(editorSizes()); }
  // A size at zoom 1 brought within the minimum and the maximum; what is no
  // finite number becomes the default size's figure.
  Size limitEditorSize(double width, double height) const {
    return EditorSettings::limitSize(width, height, editorSizes());
  }
  // What the product says of its editor's sizes.
  EditorSizes editorSizes() const { return {defaultSize(), minimumSize(), resizable()}; }
  float glow() const { return settings_.glow(); }
  float trails() const { return settings_.trails(); }
  void setGlow(float level) { settings_.setGlow(level); }
  void setTrails(float level) { settings_.setTrails(level); }
  bool frozen() const { return settings_.frozen(); }
  void setFrozen(bool frozen) { settings_.setFrozen(frozen); }

  // ---- edit history and comparison ----
  // Main thread, any state: all of the edit history and comparison.
  void beginChange() { session_.beginChange(); }
  void endChange() { session_.endChange(); }
  void finishChange() { session_.finishChange(); }
  void undo() { session_.undo(); }
  void redo() { session_.redo(); }
  void toggleAB() { session_.toggleAB(); }
  void copyToOther() { session_.copyToOther(); }
  void diceSetting() { randomStep(&Plugin::dice); }
  void mutateSetting() { randomStep(&Plugin::mutate); }
  bool showingB() const { return session_.showingB(); }
  bool otherSlotFilled() const { return session_.otherSlot().has_value(); }
  const EditHistory& history() const { return session_.history(); }
  const EditHistory& otherHistory() const { return session_.otherHistory(); }

  // ---- editor ----
  // Main thread, any state: the gui extension and the editor itself.
  Editor* editor() { return editorHost_.editor(); }
  bool openEditor() { return editorHost_.open(*this, settings_.zoom()); }
  void closeEditor() { editorHost_.close(); }
  // The size grip asks for a new pixel size; the host decides.
  void requestResize(std::uint32_t width, std::uint32_t height) {
    editorHost_.requestResize(width, height);
  }

  // ---- host-facing entry points (the CLAP glue calls these) ----
  // Main thread, inactive.
  bool hostActivate(double sampleRate);
  void hostDeactivate() { activation_.deactivate(); }
  // Audio thread, active.
  clapabi::ProcessStatus hostProcess(const clapabi::Process& process);
  // Audio thread while processing (never during process), main thread otherwise.
  void hostParamsFlush(const clapabi::InputEvents* in, const clapabi::OutputEvents* out);
  // Either: both change only at activation.
  std::uint32_t reportedLatency() const { return activation_.reportedLatency(); }
  double sampleRate() const { return activation_.sampleRate(); }
  // Main thread, any state: the state extension.
  bool saveToStream(const clapabi::OutputStream* stream) const;
  bool loadFromStream(const clapabi::InputStream* stream);
  // Main thread: the host's timer.
  void onTimer() { editorHost_.tick(); }

  // Notes dropped because a block held more than the list takes. Audio
  // thread, or any thread while no process call runs.
  std::uint64_t droppedNotes() const { return dispatch_.droppedNotes(); }
  static constexpr std::size_t kMaxNotes = ProcessDispatch::kMaxNotes;

 private:
  // Dice or Mutate as one step; the preset name no longer fits the setting.
  void randomStep(void (Plugin::*operation)(std::uint32_t));
  void applyRestartRule() {
    activation_.applyRestartRule([this] { return latency(); });
  }

  clapabi::Plugin clap_{};
  HostCalls host_;
  const clapabi::PluginDescriptor* descriptor_;
  const Brand* brand_;
  ParamStore params_;
  ParamEdits edits_;
  PresetCatalog presets_;
  std::string presetName_;  // currentPresetName
  EditorSettings settings_;
  EditorHost editorHost_;
  SettingSnapshots snapshots_;
  EditSession session_;
  StateCodec codec_;
  ProcessDispatch dispatch_;
  Activation activation_;
  std::string_view themeName_ = "grevin";
  glyph::Mark mark_{};
  PluginKind kind_ = PluginKind::Effect;
};

}  // namespace kit
