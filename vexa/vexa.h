// The product: a three-band harmonic exciter on the kit framework.
#pragma once

#include <memory>

#include "kit/plugin/plugin.h"
#include "vexa/dsp/engine.h"

namespace vexa {

class Vexa final : public kit::Plugin {
 public:
  explicit Vexa(const clapabi::Host* host);
  ~Vexa() override;

  void activate(double sampleRate) override;
  void reset() override;
  void process(const kit::ProcessContext& context) override;
  kit::Size defaultSize() const override { return {1200, 640}; }
  bool resizable() const override { return true; }
  kit::Size minimumSize() const override { return {1200, 560}; }
  std::uint32_t latency() const override;
  std::string_view description() const override;
  std::span<const kit::FactoryPreset> factoryPresets() const override;
  bool offersRandom() const override { return true; }
  void dice(std::uint32_t seed) override;
  void mutate(std::uint32_t seed) override;

  // The engine's rings, read by the editor's spectrum traces.
  const kit::SignalRing& inputRing() const { return engine_->inputRing(); }
  const kit::SignalRing& bandRing(int band) const { return engine_->bandRing(band); }

 private:
  // Reads every parameter once, as the engine takes them for one call.
  dsp::ParamValues readParams() const;

  std::unique_ptr<dsp::Engine> engine_;
};

}  // namespace vexa
