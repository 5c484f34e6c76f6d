#include "platform/vst3_adaptor/sub_categories.h"

#include <string_view>

namespace vst3adaptor {
namespace {

struct Mapping {
  std::string_view feature;
  std::string_view category;
};

// The main kind first: a host files the class under the first category.
constexpr Mapping kKinds[] = {
    {"instrument", "Instrument"},
    {"audio-effect", "Fx"},
    {"note-effect", "Fx"},
    {"analyzer", "Fx"},
};

// The tags of the standard's list that name a kind of effect or instrument.
constexpr Mapping kDetails[] = {
    {"synthesizer", "Synth"},     {"sampler", "Sampler"},
    {"drum", "Drum"},             {"drum-machine", "Drum"},
    {"filter", "Filter"},         {"phaser", "Modulation"},
    {"equalizer", "EQ"},          {"de-esser", "Dynamics"},
    {"phase-vocoder", "Pitch Shift"}, {"granular", "Generator"},
    {"frequency-shifter", "Modulation"}, {"pitch-shifter", "Pitch Shift"},
    {"distortion", "Distortion"}, {"transient-shaper", "Dynamics"},
    {"compressor", "Dynamics"},   {"expander", "Dynamics"},
    {"gate", "Dynamics"},         {"limiter", "Dynamics"},
    {"flanger", "Modulation"},    {"chorus", "Modulation"},
    {"delay", "Delay"},           {"reverb", "Reverb"},
    {"tremolo", "Modulation"},    {"glitch", "Generator"},
    {"utility", "Tools"},         {"pitch-correction", "Pitch Shift"},
    {"restoration", "Restoration"}, {"mastering", "Mastering"},
    {"analyzer", "Analyzer"},
};

bool has(const char* const* features, std::string_view tag) {
  for (const char* const* f = features; f && *f; ++f)
    if (tag == *f) return true;
  return false;
}

}  // namespace

std::string subCategories(const char* const* features) {
  std::string out;
  for (const Mapping& k : kKinds) {
    if (has(features, k.feature)) {
      out = k.category;
      break;
    }
  }
  if (out.empty()) out = "Fx";
  for (const char* const* f = features; f && *f; ++f) {
    for (const Mapping& d : kDetails) {
      if (d.feature != *f) continue;
      // Each category once, and the whole within the record's 127 characters.
      const std::string piece = "|" + std::string(d.category);
      if ((out + "|").find(piece + "|") == std::string::npos && out.size() + piece.size() <= 127)
        out += piece;
      break;
    }
  }
  return out;
}

}  // namespace vst3adaptor
