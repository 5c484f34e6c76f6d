// The whole setting as "kit-state 1" text: the host project's state, the
// editor and framework settings kept with it, and presets.
#include <algorithm>
#include <cmath>

#include "kit/plugin/host_call.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

constexpr std::string_view kZoom = "ui.zoom";
constexpr std::string_view kWidth = "ui.width";
constexpr std::string_view kHeight = "ui.height";
constexpr std::string_view kGlow = "ui.glow";
constexpr std::string_view kTrails = "ui.trails";
constexpr std::string_view kAb = "kit.ab";
constexpr std::string_view kPresetKey = "kit.preset";
constexpr std::string_view kOtherKey = "kit.other";

constexpr float kDefaultGlow = 0.5f;
constexpr float kDefaultTrails = 0.2f;
constexpr float kGlowLevels[] = {0.0f, 0.5f, 1.0f};
constexpr float kTrailLevels[] = {0.0f, 0.2f, 0.7f};

// The nearest level; on a tie the lower one.
template <std::size_t N>
float snap(double value, const float (&levels)[N]) {
  float best = levels[0];
  double bestDistance = std::fabs(value - static_cast<double>(levels[0]));
  for (std::size_t i = 1; i < N; ++i) {
    const double d = std::fabs(value - static_cast<double>(levels[i]));
    if (d < bestDistance) {
      best = levels[i];
      bestDistance = d;
    }
  }
  return best;
}

// Pixels as the editor counts them; the limits keep every figure far below
// what an unsigned 32-bit value holds.
std::uint32_t roundPx(double v) {
  if (!(v > 0)) return 0;
  return static_cast<std::uint32_t>(std::round(std::min(v, 1e9)));
}

constexpr double kMaxZoom = 3.0;
constexpr double kMaxSurfacePixels = 16384.0;

double limitFigure(double value, double low, double high, double fallback) {
  if (!std::isfinite(value)) return fallback;
  return std::clamp(value, low, std::max(low, high));
}

}  // namespace

Size Plugin::maximumEditorSize() const {
  const Size d = defaultSize();
  const double most = kMaxSurfacePixels / kMaxZoom;
  return {static_cast<float>(std::min(8.0 * d.width, most)),
          static_cast<float>(std::min(8.0 * d.height, most))};
}

Size Plugin::limitEditorSize(double width, double height) const {
  const Size low = minimumSize(), high = maximumEditorSize(), d = defaultSize();
  return {static_cast<float>(limitFigure(width, low.width, high.width, d.width)),
          static_cast<float>(limitFigure(height, low.height, high.height, d.height))};
}

void Plugin::setStoredEditorSize(Size size) {
  editorSize_ = size.width == 0 ? Size{} : limitEditorSize(size.width, size.height);
}

void Plugin::setGlow(float level) { glow_ = snap(level, kGlowLevels); }
void Plugin::setTrails(float level) { trails_ = snap(level, kTrailLevels); }

std::string Plugin::saveStateText() const {
  std::vector<NumberEntry> numbers;
  numbers.push_back({std::string(kZoom), zoom_});
  if (resizable()) {
    const Size size = editorSize_.width > 0 ? editorSize_ : defaultSize();
    numbers.push_back({std::string(kWidth), size.width});
    numbers.push_back({std::string(kHeight), size.height});
  }
  if (glow_ != kDefaultGlow || trails_ != kDefaultTrails) {
    numbers.push_back({std::string(kGlow), glow_});
    numbers.push_back({std::string(kTrails), trails_});
  }
  writeExtraNumbers(numbers);
  if (otherSlot_) numbers.push_back({std::string(kAb), showingB_ ? 1.0 : 0.0});

  std::vector<TextEntry> texts;
  writeExtraText(texts);
  if (!currentPresetName_.empty()) texts.push_back({std::string(kPresetKey), currentPresetName_});
  if (otherSlot_) texts.push_back({std::string(kOtherKey), escapeText(snapshotText(*otherSlot_))});
  return writeStateText(params_, numbers, texts);
}

// Loading follows one order everywhere: first everything that can fail
// (parsing, copies of texts, the other slot) is made on the side, then the
// product reads its own entries, then the framework's members change by
// moves and stores that cannot fail, and last the editor and the host hear
// of it. A failure before the change leaves the setting as it was.

bool Plugin::loadStateText(std::string_view text) {
  ParamStore staged(params_.table());
  staged.assignFrom(params_);
  std::vector<NumberEntry> numbers;
  std::vector<TextEntry> texts;
  if (!readStateText(text, staged, numbers, &texts)) return false;
  StagedSettings settings = stageSettings(numbers, texts);

  bool showB = false;
  for (const NumberEntry& n : numbers)
    if (n.key == kAb) showB = n.value != 0;
  std::optional<Snapshot> other;
  for (const TextEntry& t : texts) {
    if (t.key != kOtherKey) continue;
    Snapshot candidate = snapshotFromText(unescapeText(t.value));
    // Keep the other slot as a whole setting in the form we write ourselves:
    // what the file leaves out is the setting just loaded, and a text that is
    // no setting at all gives no other slot. Saved again, it reads back the
    // same.
    ParamStore scratch(params_.table());
    scratch.assignFrom(staged);
    std::vector<NumberEntry> ignored;
    if (!readStateText(candidate.paramText, scratch, ignored, nullptr)) continue;
    candidate.paramText = writeStateText(scratch, {}, {});
    other = std::move(candidate);
  }

  readExtraText(texts);
  readExtraNumbers(numbers);

  params_.assignFrom(staged);
  commitSettings(settings);
  history_.clear();
  otherHistory_.clear();
  pending_.reset();
  changeNesting_ = 0;
  showingB_ = showB;
  otherSlot_ = std::move(other);

  // Values equal to the setting just loaded share its value objects; only
  // memory is at stake, so a failure here changes nothing that matters.
  if (otherSlot_) {
    guarded([&] {
      const Snapshot loaded = captureSnapshot(nullptr);
      for (SnapshotEntry& e : otherSlot_->extras) {
        for (const SnapshotEntry& l : loaded.extras)
          if (l.key == e.key && *l.value == *e.value) e.value = l.value;
      }
    });
  }
  announceSettings(settings);
  return true;
}

Plugin::StagedSettings Plugin::stageSettings(const std::vector<NumberEntry>& numbers,
                                             const std::vector<TextEntry>& texts) const {
  StagedSettings s;
  s.presetName = currentPresetName_;
  for (const TextEntry& t : texts)
    if (t.key == kPresetKey) s.presetName = t.value;

  s.zoom = zoom_;
  s.glow = glow_;
  s.trails = trails_;
  const Size stored = editorSize_.width > 0 ? editorSize_ : defaultSize();
  double width = stored.width, height = stored.height;
  bool sizeGiven = false;
  for (const NumberEntry& n : numbers) {
    if (n.key == kZoom) {
      s.zoom = limitZoom(n.value);
      s.zoomGiven = true;
    } else if (n.key == kWidth) {
      width = n.value;
      sizeGiven = true;
    } else if (n.key == kHeight) {
      height = n.value;
      sizeGiven = true;
    } else if (n.key == kGlow) {
      s.glow = snap(n.value, kGlowLevels);
    } else if (n.key == kTrails) {
      s.trails = snap(n.value, kTrailLevels);
    }
  }
  // A project may hold any figure; the editor gets one it can draw.
  s.sizeGiven = resizable() && sizeGiven;
  s.editorSize = s.sizeGiven ? limitEditorSize(width, height) : editorSize_;
  return s;
}

// An exchange, so that committing the same staging twice puts the earlier
// settings back.
void Plugin::commitSettings(StagedSettings& s) noexcept {
  currentPresetName_.swap(s.presetName);
  std::swap(zoom_, s.zoom);
  std::swap(glow_, s.glow);
  std::swap(trails_, s.trails);
  std::swap(editorSize_, s.editorSize);
}

void Plugin::announceSettings(const StagedSettings& s) {
  guarded([&] {
    if (s.zoomGiven) showZoom();
    if (s.sizeGiven) offerEditorSize(editorSize_);
  });
  guarded([&] { rescanParams(clapabi::kParamRescanValues); });
}

void Plugin::offerEditorSize(Size logical) {
  if (!editor_) return;
  std::uint32_t w = roundPx(static_cast<double>(logical.width) * zoom_);
  std::uint32_t h = roundPx(static_cast<double>(logical.height) * zoom_);
  editor_->adjustSize(w, h);
  const auto* gui = hostExtension<clapabi::HostGui>(clapabi::kExtGui);
  if (gui && gui->requestResize && gui->requestResize(host_, w, h)) editor_->setSize(w, h);
}

double Plugin::limitZoom(double zoom) {
  // Number entries are finite by the time they get here; the range keeps the
  // editor usable whatever a file says.
  return std::clamp(zoom, 0.5, 3.0);
}

void Plugin::setZoom(double zoom) {
  zoom_ = limitZoom(zoom);
  showZoom();
}

void Plugin::showZoom() {
  if (!editor_) return;
  editor_->setScale(zoom_);
  if (const auto* gui = hostExtension<clapabi::HostGui>(clapabi::kExtGui)) {
    if (gui->requestResize) gui->requestResize(host_, editor_->widthPx(), editor_->heightPx());
  }
}

std::string Plugin::presetText() const {
  std::vector<TextEntry> texts;
  writeExtraText(texts);
  return writeStateText(params_, {}, texts);
}

std::vector<std::string> Plugin::presetNames() const {
  std::vector<std::string> names;
  for (const FactoryPreset& f : factoryPresets()) names.emplace_back(f.name);
  for (std::string& n : presetStore_->userPresetNames()) names.push_back(std::move(n));
  return names;
}

bool Plugin::loadPreset(std::string_view name) {
  std::optional<std::string> text;
  for (const FactoryPreset& f : factoryPresets())
    if (f.name == name) text = std::string(f.stateText);  // the last of equal names wins
  if (!text) text = presetStore_->readUserPreset(name);
  if (!text) return false;

  ParamStore staged(params_.table());
  staged.assignFrom(params_);
  std::vector<NumberEntry> numbers;
  std::vector<TextEntry> texts;
  if (!readStateText(*text, staged, numbers, &texts)) return false;
  StagedSettings settings = stageSettings(numbers, texts);
  settings.presetName = std::string(name);
  // What the step would undo, kept so that a failure while recording the
  // step can put it back without allocating.
  ParamStore before(params_.table());
  before.assignFrom(params_);

  beginChange();
  readExtraText(texts);
  params_.assignFrom(staged);
  commitSettings(settings);
  try {
    endChange();
  } catch (...) {
    params_.assignFrom(before);
    commitSettings(settings);  // exchanges the previous settings back
    abandonChange();
    throw;
  }
  announceSettings(settings);
  return true;
}

bool Plugin::saveUserPreset(std::string_view name) {
  const std::string clean = PresetStore::cleanPresetName(name);
  if (!presetStore_->writeUserPreset(clean, presetText())) return false;
  currentPresetName_ = clean;
  return true;
}

// ---- host streams -------------------------------------------------------

bool Plugin::saveToStream(const clapabi::OutputStream* stream) const {
  if (!stream || !stream->write) return false;
  const std::string text = saveStateText();
  std::size_t written = 0;
  while (written < text.size()) {
    const std::int64_t n = stream->write(stream, text.data() + written, text.size() - written);
    if (n <= 0) return false;
    // A stream that claims more than it was given is broken; stop rather
    // than run past the text.
    if (static_cast<std::uint64_t>(n) > text.size() - written) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

bool Plugin::loadFromStream(const clapabi::InputStream* stream) {
  if (!stream || !stream->read) return false;
  // Projects hold a few kilobytes; anything far beyond that is not our state,
  // and reading it all would only let a broken stream exhaust memory.
  constexpr std::size_t kLimit = 64u << 20;
  std::string text;
  char chunk[4096];
  for (;;) {
    const std::int64_t n = stream->read(stream, chunk, sizeof(chunk));
    if (n == 0) break;
    if (n < 0 || static_cast<std::uint64_t>(n) > sizeof(chunk)) return false;
    if (text.size() + static_cast<std::size_t>(n) > kLimit) return false;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return loadStateText(text);
}

}  // namespace kit
