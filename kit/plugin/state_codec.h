// The plug-in's whole setting as "kit-state 1" text: the parameters, the
// editor settings, the product's own entries, the preset name and the A/B
// comparison, written for the host's project and read back from it and from
// presets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/plugin/edit_session.h"
#include "kit/plugin/editor_host.h"
#include "kit/plugin/editor_settings.h"
#include "kit/plugin/host_calls.h"
#include "kit/values/state_text.h"

namespace kit {

class Plugin;

// The parts of the plug-in a setting is made of.
struct SettingParts {
  Plugin& plugin;
  EditorSettings& settings;
  EditSession& session;
  EditorHost& editor;
  std::string& presetName;
  HostCalls host;
};

class StateCodec {
 public:
  explicit StateCodec(SettingParts parts) : p_(parts) {}

  // Every operation: main thread, any state.
  std::string save() const;
  // False, with nothing changed, for a text that is no state.
  bool load(std::string_view text);
  // A user preset's content: the parameters and the product's text entries.
  std::string presetText() const;
  // A preset's text, loaded as one undo step under the preset's name.
  bool loadPreset(std::string_view name, std::string_view text);

 private:
  // The editor and framework settings of a state or preset, made before
  // anything changes; commit exchanges them with the members.
  struct Staged {
    std::string presetName;
    EditorSettings::Staged editor;
  };
  // A text read on the side: the parameters it sets over the current ones,
  // its entries, and the settings they give.
  struct Read {
    explicit Read(const ParamStore& current);
    ParamStore params;
    std::vector<NumberEntry> numbers;
    std::vector<TextEntry> texts;
    Staged settings;
  };
  // False for a text that is no state.
  bool read(std::string_view text, Read& into) const;
  Staged stage(const std::vector<NumberEntry>& numbers,
               const std::vector<TextEntry>& texts) const;
  void commit(Staged& staged) noexcept;
  // Tells the editor and the host of settings just committed.
  void announce(const Staged& staged);
  // The other comparison slot a saved state holds, if any.
  std::optional<Snapshot> stageOther(const std::vector<TextEntry>& texts,
                                     const ParamStore& loaded) const;

  SettingParts p_;
};

}  // namespace kit
