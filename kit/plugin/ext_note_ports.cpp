// Note ports, offered only by note effects and instruments: one CLAP-note input.
#include "kit/plugin/extensions.h"
#include "kit/plugin/plugin.h"

namespace kit {
namespace {

std::uint32_t count(const clapabi::Plugin*, bool isInput) noexcept { return isInput ? 1 : 0; }

bool get(const clapabi::Plugin* p, std::uint32_t index, bool isInput,
         clapabi::NotePortInfo* info) noexcept {
  if (!Plugin::from(p) || !info || !isInput || index != 0) return false;
  *info = {};
  info->id = 0;
  info->supportedDialects = clapabi::kNoteDialectClap;
  info->preferredDialect = clapabi::kNoteDialectClap;
  copyText(info->name, sizeof(info->name), "Notes", 5);
  return true;
}

constexpr clapabi::PluginNotePorts kTable{count, get};

}  // namespace

const clapabi::PluginNotePorts* notePortsExtension() { return &kTable; }

}  // namespace kit
