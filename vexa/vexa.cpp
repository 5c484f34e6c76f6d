#include "vexa/vexa.h"

#include <cstring>

#include "vexa/descriptor.h"
#include "vexa/factory_presets.h"
#include "vexa/param_ids.h"
#include "vexa/param_table.h"
#include "vexa/random_settings.h"

namespace vexa {

// Qualified: inside the class, the base class's own descriptor() and paramTable()
// would be found first.
Vexa::Vexa(const clapabi::Host* host)
    : kit::Plugin(host, &vexa::descriptor(), vexa::paramTable()) {}

Vexa::~Vexa() = default;

std::string_view Vexa::description() const {
  return "Adds new harmonics to the parts of a sound you pick: drag a band's lines on the "
         "spectrum, turn up Amount, and press Delta to hear only what is added.";
}

std::span<const kit::FactoryPreset> Vexa::factoryPresets() const {
  return vexa::factoryPresets();
}

void Vexa::dice(std::uint32_t seed) { diceBands(*this, seed); }
void Vexa::mutate(std::uint32_t seed) { mutateBands(*this, seed); }

std::uint32_t Vexa::latency() const { return params().value(kHq) > 0.5 ? 36 : 0; }

// The exciter engine replaces these: until then the sound passes unchanged.
void Vexa::activate(double) {}
void Vexa::reset() {}
void Vexa::process(const kit::ProcessContext& c) {
  if (c.outLeft != c.inLeft) std::memmove(c.outLeft, c.inLeft, sizeof(float) * c.frames);
  if (c.outRight != c.inRight) std::memmove(c.outRight, c.inRight, sizeof(float) * c.frames);
}

// The editor layout comes with the editor framework; without it the module
// offers no editor, so nothing calls this.
void Vexa::buildView(kit::ui::View&) {}

}  // namespace vexa
