// kit::ui::SpectrumTrace: the spectrum of one sample ring, drawn as a filled
// curve with a glowing outline. Each frame it reads the newest 2048 samples
// without a lock, transforms them and shows 256 columns on the stage's
// logarithmic axis, holding peaks that fall 36 dB per second of frame time.
// The input trace also draws the frequency grid and its labels.
//
// Every table is allocated at construction; update and draw allocate
// nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "kit/ui/stage/fft.h"
#include "kit/ui/stage/trace.h"
#include "platform/vg/color.h"

namespace kit {
class SignalRing;
}

namespace kit::ui {

class SpectrumTrace final : public Trace {
 public:
  static constexpr std::size_t kWindow = 2048;  // samples per transform
  static constexpr std::size_t kBins = kWindow / 2;
  static constexpr std::size_t kColumns = 256;
  static constexpr float kFallPerSecond = 36;  // dB

  enum Kind : int {
    kInput = 0,  // draws the frequency grid and labels under its curve
    kBand = 1,
  };
  using Colour = std::function<vg::Color()>;  // asked at every draw

  // The ring is not owned and must outlive the trace.
  SpectrumTrace(const SignalRing& ring, int kind, Colour colour);

  void update(double dt) override;
  // True while a column shows above the floor (it still falls), and when
  // the ring moved on with a newest window that would lift a column above
  // it. A ring that moves on with silence, or with sound too quiet to show,
  // leaves the picture as it is: the trace then rests.
  bool animating() const override;
  void draw(vg::Context& context, Rect area, float glow) override;
  // The spectrum leaves nothing in the trails image.
  void drawTrail(vg::Context& /*context*/, Rect /*area*/, float /*glow*/) override {}
  bool drawsTrails() const override { return false; }

  // The displayed level of every column in dB (-84 at first), and the level
  // of every bin of the last transform.
  std::span<const float> points() const { return points_; }
  std::span<const float> spectrum() const { return spectrum_; }
  int kind() const { return kind_; }
  // The colour the trace draws in now: its callable asked anew, or the dim
  // label colour without one.
  vg::Color currentColour() const;

 private:
  // Copies the window ending `back` samples before the newest into frame_;
  // false when the ring cannot give it whole.
  bool readWindow(std::uint64_t back) const;
  // The level of every bin of frame_, in dB, into levels.
  void transform(std::span<float> levels) const;
  // The level column i takes from the bins' levels (the floor at least for
  // wide columns; a narrow one may read below it).
  float columnLevel(std::span<const float> levels, std::size_t i, double binWidth) const;
  // Columns from the last transform, each falling by at most `decay` dB.
  void takeColumns(float decay);
  // Whether the newest window of the ring, at this count, would lift any
  // column above the floor. Remembered for the count it was asked at, so
  // that a resting editor transforms each new window once.
  bool newestWindowShows(std::uint64_t count) const;
  void fall(float decay);
  void warmUp();

  const SignalRing* ring_;
  int kind_;
  Colour colour_;
  // Work space of a transform: the copied samples and the transform's
  // buffer hold nothing between calls, so looking ahead may use them too.
  mutable std::vector<fft::Complex> fft_;
  std::vector<float> window_;
  std::vector<fft::Complex> twiddles_;
  mutable std::vector<float> frame_;
  std::vector<float> spectrum_;
  // The levels of the window looked at ahead of a frame, and the count it
  // was looked at for (with its answer).
  mutable std::vector<float> ahead_;
  mutable std::uint64_t aheadCount_ = 0;
  mutable bool aheadShows_ = false;
  std::vector<float> points_;
  std::vector<double> columnEdges_;  // kColumns + 1 frequencies, the columns' bounds in Hz
  std::uint64_t lastCount_ = 0;
  bool warmed_ = false;
};

}  // namespace kit::ui
