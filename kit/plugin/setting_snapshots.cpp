#include "kit/plugin/setting_snapshots.h"

#include <memory>
#include <utility>
#include <vector>

#include "kit/plugin/plugin.h"
#include "kit/values/state_text.h"

namespace kit {

Snapshot SettingSnapshots::capture(const Snapshot* reference) const {
  std::vector<TextEntry> texts;
  plugin_.writeExtraText(texts);
  Snapshot s;
  s.presetName = presetName_;
  s.paramText = writeStateText(plugin_.params(), {}, {});
  s.extras.reserve(texts.size());
  for (TextEntry& t : texts) {
    std::shared_ptr<const std::string> value;
    if (reference) {
      for (const SnapshotEntry& r : reference->extras) {
        if (r.key == t.key && *r.value == t.value) {
          value = r.value;
          break;
        }
      }
    }
    if (!value) value = std::make_shared<const std::string>(std::move(t.value));
    s.extras.push_back({std::move(t.key), std::move(value)});
  }
  return s;
}

void SettingSnapshots::restore(const Snapshot& s, const Snapshot& current) {
  std::vector<NumberEntry> ignored;
  readStateText(s.paramText, plugin_.params(), ignored, nullptr);
  if (extrasDiffer(s, current)) {
    std::vector<TextEntry> texts;
    texts.reserve(s.extras.size());
    for (const SnapshotEntry& e : s.extras) texts.push_back({e.key, *e.value});
    plugin_.readExtraText(texts);
  }
  presetName_ = s.presetName;
  host_.rescanParams(clapabi::kParamRescanValues);
}

}  // namespace kit
