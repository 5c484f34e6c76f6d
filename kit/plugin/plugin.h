// kit::Plugin: the object the host talks to. It implements every host-facing
// behaviour once; a product derives from it, hands it constant tables and
// overrides the virtual operations below.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <clapabi/clapabi.h>

#include "kit/base/brand.h"
#include "kit/base/path_op.h"
#include "kit/plugin/edit_history.h"
#include "kit/plugin/editor.h"
#include "kit/plugin/host_event_queue.h"
#include "kit/plugin/process_context.h"
#include "kit/plugin/snapshot.h"
#include "kit/presets/factory_preset.h"
#include "kit/presets/preset_store.h"
#include "kit/values/param_info.h"
#include "kit/values/param_store.h"
#include "kit/values/state_text.h"

namespace kit::ui {
class View;
}

namespace kit {

struct Size {
  float width = 0;
  float height = 0;
};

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
  // Main thread, any state: the editor and its sizes.
  virtual Size defaultSize() const = 0;
  virtual void buildView(ui::View& view) = 0;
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
  const clapabi::Host* host() const { return host_; }
  const clapabi::PluginDescriptor& descriptor() const { return *descriptor_; }
  const Brand& brand() const { return *brand_; }
  PluginKind kind() const { return kind_; }
  void setKind(PluginKind kind) { kind_ = kind; }
  // The theme is kept by name; the editor framework owns the theme records.
  std::string_view themeName() const { return themeName_; }
  void setThemeName(std::string_view name) { themeName_ = name; }
  glyph::Mark mark() const { return mark_; }
  void setMark(glyph::Mark mark) { mark_ = mark; }
  void setEditorFactory(EditorFactory factory) { editorFactory_ = factory; }
  bool hasEditorFactory() const { return editorFactory_ != nullptr; }

  // Looks a host extension up at each use; null when the host lacks it.
  // Either thread: the host answers lookups on any thread.
  template <class T>
  const T* hostExtension(const char* id) const {
    if (!host_ || !host_->getExtension) return nullptr;
    return static_cast<const T*>(host_->getExtension(host_, id));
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
  void beginEdit(std::uint32_t id);
  void performEdit(std::uint32_t id, double value);
  void endEdit(std::uint32_t id);
  bool setParamFromText(std::uint32_t id, std::string_view text);

  // ---- saved state, settings and presets ----
  // Main thread, any state: all of the saved state, settings, presets and editor looks.
  std::string saveStateText() const;
  bool loadStateText(std::string_view text);
  void setZoom(double zoom);
  std::string presetText() const;
  std::vector<std::string> presetNames() const;
  bool loadPreset(std::string_view name);
  // What loadPreset does once it has found the preset's text: one history
  // step that sets the values and names the preset current; false, with
  // nothing changed, for a text that is no preset.
  bool loadPresetText(std::string_view name, std::string_view text);
  bool saveUserPreset(std::string_view name);
  PresetStore& presetStore() { return *presetStore_; }
  const PresetStore& presetStore() const { return *presetStore_; }
  const std::string& currentPresetName() const { return currentPresetName_; }

  double zoom() const { return zoom_; }
  // The editor size at zoom 1; zero width means "not stored" (use defaultSize).
  Size storedEditorSize() const { return editorSize_; }
  // Kept within the editor's limits; a zero width forgets the stored size.
  void setStoredEditorSize(Size size);
  // The largest editor at zoom 1: eight times the default size, and never
  // more than the largest zoom can draw on a GL surface.
  Size maximumEditorSize() const;
  // A size at zoom 1 brought within the minimum and the maximum; what is no
  // finite number becomes the default size's figure.
  Size limitEditorSize(double width, double height) const;
  float glow() const { return glow_; }
  float trails() const { return trails_; }
  void setGlow(float level);
  void setTrails(float level);
  bool frozen() const { return frozen_; }
  void setFrozen(bool frozen) { frozen_ = frozen; }

  // ---- edit history and comparison ----
  // Main thread, any state: all of the edit history and comparison.
  void beginChange();
  void endChange();
  void finishChange();
  void undo();
  void redo();
  void toggleAB();
  void copyToOther();
  void diceSetting();
  void mutateSetting();
  bool showingB() const { return showingB_; }
  bool otherSlotFilled() const { return otherSlot_.has_value(); }
  const EditHistory& history() const { return history_; }
  const EditHistory& otherHistory() const { return otherHistory_; }

  // ---- editor ----
  // Main thread, any state: the gui extension and the editor itself.
  Editor* editor() { return editor_.get(); }
  bool openEditor();
  void closeEditor();
  // The size grip asks for a new pixel size; the host decides.
  void requestResize(std::uint32_t width, std::uint32_t height);

  // ---- host-facing entry points (the CLAP glue calls these) ----
  // Main thread, inactive.
  bool hostActivate(double sampleRate);
  void hostDeactivate();
  // Audio thread, active.
  clapabi::ProcessStatus hostProcess(const clapabi::Process& process);
  // Audio thread while processing (never during process), main thread otherwise.
  void hostParamsFlush(const clapabi::InputEvents* in, const clapabi::OutputEvents* out);
  // Either: both change only at activation.
  std::uint32_t reportedLatency() const { return reportedLatency_; }
  double sampleRate() const { return sampleRate_; }
  // Main thread, any state: the state extension.
  bool saveToStream(const clapabi::OutputStream* stream) const;
  bool loadFromStream(const clapabi::InputStream* stream);
  // Main thread: the host's timer.
  void onTimer();

  // Notes dropped because a block held more than the list takes. Audio
  // thread, or any thread while no process call runs.
  std::uint64_t droppedNotes() const { return droppedNotes_; }
  static constexpr std::size_t kMaxNotes = 1024;

 private:
  // One step of the snapshot machinery; see edit_history.h for the rules.
  Snapshot captureSnapshot(const Snapshot* reference) const;
  void restoreSnapshot(const Snapshot& s, const Snapshot& current);
  void dropPending();
  // Closes a change that could not be completed, recording no step.
  void abandonChange() noexcept;

  // The editor and framework settings of a state or preset, made before
  // anything changes; commitSettings exchanges them with the members.
  struct StagedSettings {
    std::string presetName;
    double zoom = 1.0;
    float glow = 0.5f, trails = 0.2f;
    Size editorSize{};
    bool zoomGiven = false, sizeGiven = false;
  };
  StagedSettings stageSettings(const std::vector<NumberEntry>& numbers,
                               const std::vector<TextEntry>& texts) const;
  void commitSettings(StagedSettings& settings) noexcept;
  // Tells the editor and the host of settings just committed.
  void announceSettings(const StagedSettings& settings);
  static double limitZoom(double zoom);
  void showZoom();
  void randomStep(void (Plugin::*operation)(std::uint32_t));

  void requestFlush() const;
  void rescanParams(std::uint32_t flags) const;
  void queueEvent(HostEventQueue::Kind kind, std::uint32_t id, double value = 0);
  void offerEditorSize(Size logical);
  // Asks the host once per activation for a restart when the latency the
  // product would report differs from the one reported (audio or main thread).
  void applyRestartRule();

  // Process dispatch helpers (audio thread).
  void collectNotes(const clapabi::Process& process);
  void insertNote(const NoteEvent& note);
  void applyTransport(const clapabi::EventTransport& event);
  void applyParamEvent(const clapabi::EventHeader& event);
  static void passThrough(const clapabi::Process& process);

  clapabi::Plugin clap_{};
  const clapabi::Host* host_;
  const clapabi::PluginDescriptor* descriptor_;
  ParamStore params_;
  HostEventQueue hostEvents_;
  std::unique_ptr<Editor> editor_;
  EditorFactory editorFactory_ = nullptr;
  double zoom_ = 1.0;
  Size editorSize_{};
  float glow_ = 0.5f;
  float trails_ = 0.2f;
  bool frozen_ = false;
  const Brand* brand_;
  std::unique_ptr<PresetStore> presetStore_;
  std::string currentPresetName_;
  EditHistory history_;
  std::optional<Snapshot> pending_;
  std::uint32_t changeNesting_ = 0;
  bool showingB_ = false;
  std::optional<Snapshot> otherSlot_;
  EditHistory otherHistory_;
  std::string_view themeName_ = "grevin";
  glyph::Mark mark_{};
  std::uint32_t timerId_ = clapabi::kInvalidId;
  double sampleRate_ = 48000.0;
  std::uint32_t reportedLatency_ = 0;
  // The latency the host was last told of; it assumes none before that.
  std::uint32_t toldLatency_ = 0;
  std::atomic<bool> active_{false};
  std::atomic<bool> restartRequested_{false};
  PluginKind kind_ = PluginKind::Effect;

  // Audio thread: the notes of the current block, ordered by time.
  std::array<NoteEvent, kMaxNotes> notes_{};
  std::size_t noteCount_ = 0;
  std::size_t noteRead_ = 0;
  std::uint64_t droppedNotes_ = 0;
  TransportInfo transport_{};
  std::uint32_t transportTime_ = 0;

  friend struct ClapGlue;
};

}  // namespace kit
