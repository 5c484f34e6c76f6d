#include "vexa/tables/param_table.h"

#include <array>

#include "vexa/tables/param_ids.h"

namespace vexa {
namespace {

using kit::ParamInfo;
using kit::Unit;

constexpr std::string_view kHelpWidth =
    "Spreads what is added across the stereo field. It cancels out when summed to mono, so mono "
    "stays as it was.";
constexpr std::string_view kHelpDelta =
    "Only what is added, at this Mix, without the sound. Set a band by ear with it, then turn it "
    "off again.";
constexpr std::string_view kHelpHq =
    "Makes the harmonics at four times the rate, so hard settings stay clean. Costs CPU and makes "
    "the sound 36 samples late; the host makes up for it. Takes effect after a short restart.";
constexpr std::string_view kHelpOn =
    "Switches this band on. Each band excites its own part of the sound: warmth low, presence in "
    "the middle, air on top.";
constexpr std::string_view kHelpLow = "Where the band starts. Drag its left line on the spectrum.";
constexpr std::string_view kHelpHigh = "Where the band ends. Drag its right line on the spectrum.";
constexpr std::string_view kHelpAmount =
    "How much is added. A little brings a part forward; a lot makes it bite.";
constexpr std::string_view kHelpCharacter =
    "Low adds even harmonics, smooth and warm; high adds odd ones, buzzy and bright.";
constexpr std::string_view kHelpTone =
    "Makes what is added darker (left) or brighter (right). Darken it if the band gets harsh.";
constexpr std::string_view kHelpPunch =
    "Left puts the harmonics on the attacks, for drums with more snap; right puts them in the "
    "tails, for sustain without harsher hits.";
constexpr std::string_view kHelpMix =
    "How much of the changed sound is heard against the sound as it came in. Turn it down to "
    "blend the effect in gently, as on a parallel track.";

constexpr ParamInfo row(std::uint32_t id, std::string_view key, std::string_view name, Unit unit,
                        double min, double max, double def, std::string_view help,
                        bool logarithmic = false) {
  ParamInfo p;
  p.id = id;
  p.key = key;
  p.name = name;
  p.unit = unit;
  p.min = min;
  p.max = max;
  p.def = def;
  p.logarithmic = logarithmic;
  p.help = help;
  return p;
}

// The three bands differ only in keys, names and default edges.
struct BandNames {
  std::string_view on, low, high, amount, character, tone, punch;
  std::string_view onName, lowName, highName;
  double defLow, defHigh, defOn;
};

constexpr std::array<BandNames, kBandCount> kBands{{
    {"band1_on", "band1_low", "band1_high", "band1_amount", "band1_character", "band1_tone",
     "band1_punch", "Band 1", "Low 1", "High 1", 2000, 10000, 1},
    {"band2_on", "band2_low", "band2_high", "band2_amount", "band2_character", "band2_tone",
     "band2_punch", "Band 2", "Low 2", "High 2", 150, 1200, 0},
    {"band3_on", "band3_low", "band3_high", "band3_amount", "band3_character", "band3_tone",
     "band3_punch", "Band 3", "Low 3", "High 3", 7000, 18000, 0},
}};

constexpr std::array<ParamInfo, kParamCount> makeTable() {
  std::array<ParamInfo, kParamCount> t{};
  t[kWidth] = row(kWidth, "width", "Width", Unit::Percent, 0, 100, 0, kHelpWidth);
  t[kDelta] = row(kDelta, "delta", "Delta", Unit::Toggle, 0, 1, 0, kHelpDelta);
  t[kHq] = row(kHq, "hq", "HQ", Unit::Toggle, 0, 1, 0, kHelpHq);
  for (int b = 0; b < kBandCount; ++b) {
    const BandNames& n = kBands[static_cast<std::size_t>(b)];
    auto id = [b](BandParam p) { return bandParam(b, p); };
    t[id(kBandOn)] = row(id(kBandOn), n.on, n.onName, Unit::Toggle, 0, 1, n.defOn, kHelpOn);
    t[id(kBandLow)] =
        row(id(kBandLow), n.low, n.lowName, Unit::Hertz, 20, 20000, n.defLow, kHelpLow, true);
    t[id(kBandHigh)] =
        row(id(kBandHigh), n.high, n.highName, Unit::Hertz, 20, 20000, n.defHigh, kHelpHigh, true);
    t[id(kBandAmount)] =
        row(id(kBandAmount), n.amount, "Amount", Unit::Percent, 0, 100, 30, kHelpAmount);
    t[id(kBandCharacter)] =
        row(id(kBandCharacter), n.character, "Character", Unit::Percent, 0, 100, 30, kHelpCharacter);
    t[id(kBandTone)] = row(id(kBandTone), n.tone, "Tone", Unit::Percent, -100, 100, 0, kHelpTone);
    t[id(kBandPunch)] =
        row(id(kBandPunch), n.punch, "Punch", Unit::Percent, -100, 100, 0, kHelpPunch);
    // Hosts list the band's controls under its name, so the three Amounts
    // can be told apart.
    for (std::uint32_t p = kBandOn; p <= kBandPunch; ++p)
      t[id(static_cast<BandParam>(p))].module = n.onName;
  }
  t[kMix] = row(kMix, "mix", "Mix", Unit::Percent, 0, 100, 100, kHelpMix);
  return t;
}

constexpr std::array<ParamInfo, kParamCount> kTable = makeTable();

}  // namespace

kit::ParamTable paramTable() { return kTable; }

}  // namespace vexa
