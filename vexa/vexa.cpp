#include "vexa/vexa.h"

#include "vexa/random_settings.h"
#include "vexa/tables/descriptor.h"
#include "vexa/tables/factory_presets.h"
#include "vexa/tables/param_ids.h"
#include "vexa/tables/param_table.h"

// Built with the editor framework, Vexa offers its editor; without it, the
// module offers none and there is no layout to build.
#if defined(VEXA_EDITOR)
#include "kit/ui/window.h"
#include "vexa/editor_layout.h"
#endif

namespace vexa {

// Qualified: inside the class, the base class's own descriptor() and paramTable()
// would be found first.
Vexa::Vexa(const clapabi::Host* host)
    : kit::Plugin(host, &vexa::descriptor(), vexa::paramTable()),
      engine_(std::make_unique<dsp::Engine>()) {
#if defined(VEXA_EDITOR)
  setEditorFactory(&kit::ui::createEditor, &vexa::buildView);
#endif
}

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

dsp::ParamValues Vexa::readParams() const {
  dsp::ParamValues values{};
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = params().valueAt(i);
  return values;
}

std::uint32_t Vexa::latency() const { return dsp::Engine::latency(readParams()); }

void Vexa::activate(double sampleRate) { engine_->activate(sampleRate, readParams()); }

void Vexa::reset() { engine_->reset(readParams()); }

void Vexa::process(const kit::ProcessContext& c) {
  engine_->process(c.inLeft, c.inRight, c.outLeft, c.outRight, c.frames, readParams());
}

}  // namespace vexa
