// A plain, literal model of the exciter's whole per-sample arithmetic, kept
// apart from the engine's code so the two can be compared bit for bit. It is
// written for clarity, not speed: every frame walks every step in the order
// the signal path defines, the FIR sums read their delay line by index
// arithmetic, and nothing is precomputed that the arithmetic recomputes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace reference {

using Params = std::array<double, 25>;

class Exciter {
 public:
  Exciter();
  void activate(double sampleRate, const Params& p);
  void reset(const Params& p);
  // Out may alias in, channel by channel.
  void process(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames,
               const Params& p);

  // Everything the display rings would have received, from construction on.
  const std::vector<float>& inputLog() const { return inputLog_; }
  const std::vector<float>& bandLog(int band) const { return bandLog_[band]; }

 private:
  struct Section {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
  };
  struct Glide {
    float coef = 1, current = 0, target = 0;
  };
  struct Fir {
    std::vector<double> taps;
    std::vector<float> line;
    std::uint64_t position = 0;
  };
  struct Channel {
    Section input[4];
    Section harmonics[4];
    float dcCoef = 0.999f, dcIn = 0, dcOut = 0, character = 0, punch = 0, peak = 0, slow = 0,
          peakDecay = 0, slowCoef = 0;
    Fir up1, up2, down1, down2;
    float toneState = 0;
  };
  struct BandState {
    Channel ch[2];
    Glide amount;
    double lowEdge = 0, highEdge = 0;
    float toneCoef = 0;
    float tone = 0;
  };

  static float section(Section& s, float x);
  static float glide(Glide& g);
  static void designFir(Fir& f, int n);
  static void push(Fir& f, float x);
  static float evaluate(const Fir& f, int o);
  static float generate(Channel& c, float x);
  float bandSample(BandState& b, Channel& c, float x, float amount) const;

  double rate_ = 48000.0;
  bool hq_ = false;
  BandState bands_[3];
  Glide width_;
  Section widthFilter_;
  Glide mix_, dryGain_;
  std::vector<float> delayL_ = std::vector<float>(1), delayR_ = std::vector<float>(1);
  std::uint32_t delay_ = 0;
  std::uint64_t writeIndex_ = 0;

  std::vector<float> inputLog_;
  std::vector<float> bandLog_[3];
};

}  // namespace reference
