// The whole setting as "kit-state 1" text: the host project's state, the
// editor and framework settings kept with it, and presets.
#include "kit/plugin/state_codec.h"

#include <utility>

#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

constexpr std::string_view kAb = "kit.ab";
constexpr std::string_view kPresetKey = "kit.preset";
constexpr std::string_view kOtherKey = "kit.other";

}  // namespace

std::string StateCodec::save() const {
  const Plugin& plugin = p_.plugin;
  const std::optional<Snapshot>& other = p_.session.otherSlot();
  std::vector<NumberEntry> numbers;
  p_.settings.writeEntries(numbers, plugin.editorSizes());
  plugin.writeExtraNumbers(numbers);
  if (other) numbers.push_back({std::string(kAb), p_.session.showingB() ? 1.0 : 0.0});

  std::vector<TextEntry> texts;
  plugin.writeExtraText(texts);
  if (!p_.presetName.empty()) texts.push_back({std::string(kPresetKey), p_.presetName});
  if (other) texts.push_back({std::string(kOtherKey), escapeText(snapshotText(*other))});
  return writeStateText(plugin.params(), numbers, texts);
}

// Loading follows one order everywhere: first everything that can fail
// (parsing, copies of texts, the other slot) is made on the side, then the
// product reads its own entries, then the framework's members change by
// moves and stores that cannot fail, and last the editor and the host hear
// of it. A failure before the change leaves the setting as it was.

StateCodec::Read::Read(const ParamStore& current) : params(current.table()) {
  params.assignFrom(current);
}

bool StateCodec::read(std::string_view text, Read& r) const {
  if (!readStateText(text, r.params, r.numbers, &r.texts)) return false;
  r.settings = stage(r.numbers, r.texts);
  return true;
}

bool StateCodec::load(std::string_view text) {
  Plugin& plugin = p_.plugin;
  Read r(plugin.params());
  if (!read(text, r)) return false;

  bool showB = false;
  for (const NumberEntry& n : r.numbers)
    if (n.key == kAb) showB = n.value != 0;
  std::optional<Snapshot> other = stageOther(r.texts, r.params);

  plugin.readExtraText(r.texts);
  plugin.readExtraNumbers(r.numbers);

  plugin.params().assignFrom(r.params);
  commit(r.settings);
  p_.session.restart(showB, std::move(other));

  // Values equal to the setting just loaded share its value objects; only
  // memory is at stake, so a failure here changes nothing that matters.
  if (p_.session.otherSlot()) guarded([&] { p_.session.shareOtherValues(p_.session.capture()); });
  announce(r.settings);
  return true;
}

std::optional<Snapshot> StateCodec::stageOther(const std::vector<TextEntry>& texts,
                                               const ParamStore& loaded) const {
  std::optional<Snapshot> other;
  for (const TextEntry& t : texts) {
    if (t.key != kOtherKey) continue;
    Snapshot candidate = snapshotFromText(unescapeText(t.value));
    // Keep the other slot as a whole setting in the form we write ourselves:
    // what the file leaves out is the setting just loaded, and a text that is
    // no setting at all gives no other slot. Saved again, it reads back the
    // same.
    ParamStore scratch(loaded.table());
    scratch.assignFrom(loaded);
    std::vector<NumberEntry> ignored;
    if (!readStateText(candidate.paramText, scratch, ignored, nullptr)) continue;
    candidate.paramText = writeStateText(scratch, {}, {});
    other = std::move(candidate);
  }
  return other;
}

StateCodec::Staged StateCodec::stage(const std::vector<NumberEntry>& numbers,
                                     const std::vector<TextEntry>& texts) const {
  Staged s;
  s.presetName = p_.presetName;
  for (const TextEntry& t : texts)
    if (t.key == kPresetKey) s.presetName = t.value;
  s.editor = p_.settings.stage(numbers, p_.plugin.editorSizes());
  return s;
}

// An exchange, so that committing the same staging twice puts the earlier
// settings back.
void StateCodec::commit(Staged& s) noexcept {
  p_.presetName.swap(s.presetName);
  p_.settings.commit(s.editor);
}

void StateCodec::announce(const Staged& s) {
  guarded([&] {
    if (s.editor.zoomGiven) p_.editor.showZoom(p_.settings.zoom());
    if (s.editor.sizeGiven) p_.editor.offerSize(p_.settings.storedSize(), p_.settings.zoom());
  });
  guarded([&] { p_.host.rescanParams(clapabi::kParamRescanValues); });
}

std::string StateCodec::presetText() const {
  std::vector<TextEntry> texts;
  p_.plugin.writeExtraText(texts);
  return writeStateText(p_.plugin.params(), {}, texts);
}

bool StateCodec::loadPreset(std::string_view name, std::string_view text) {
  Plugin& plugin = p_.plugin;
  Read r(plugin.params());
  if (!read(text, r)) return false;
  r.settings.presetName = std::string(name);
  // What the step would undo, kept so that a failure while recording the
  // step can put it back without allocating.
  ParamStore before(plugin.paramTable());
  before.assignFrom(plugin.params());

  p_.session.beginChange();
  try {
    plugin.readExtraText(r.texts);
  } catch (...) {
    // The product could not take its part: the step closes with nothing done.
    p_.session.abandonChange();
    throw;
  }
  plugin.params().assignFrom(r.params);
  commit(r.settings);
  try {
    p_.session.endChange();
  } catch (...) {
    plugin.params().assignFrom(before);
    commit(r.settings);  // exchanges the previous settings back
    p_.session.abandonChange();
    throw;
  }
  announce(r.settings);
  return true;
}

}  // namespace kit
