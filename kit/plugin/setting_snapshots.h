// The plug-in's whole setting as snapshots, for the edit session: the
// parameters as text, the product's text entries as shared values, and the
// current preset name.
#pragma once

#include <string>

#include "kit/plugin/edit_session.h"
#include "kit/plugin/host_calls.h"

namespace kit {

class Plugin;

class SettingSnapshots final : public SettingSource {
 public:
  SettingSnapshots(Plugin& plugin, std::string& presetName, HostCalls host)
      : plugin_(plugin), presetName_(presetName), host_(host) {}

  // Main thread, any state.
  Snapshot capture(const Snapshot* reference) const override;
  // Hands the product its text entries only when they differ from
  // current's, and asks the host to rescan the values.
  void restore(const Snapshot& s, const Snapshot& current) override;

 private:
  Plugin& plugin_;
  std::string& presetName_;
  HostCalls host_;
};

}  // namespace kit
