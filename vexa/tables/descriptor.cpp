#include "vexa/tables/descriptor.h"

namespace vexa {
namespace {

constexpr const char* kFeatures[] = {"audio-effect", "distortion", "stereo", nullptr};

constexpr clapabi::PluginDescriptor kDescriptor{
    clapabi::kVersion,
    "io.vmo.vexa",
    "Vexa",
    "Velmo",
    "https://velmo.audio",
    "",
    "",
    "1.0.0",
    "Adds harmonics to the parts of a sound you pick",
    kFeatures,
};

}  // namespace

const clapabi::PluginDescriptor& descriptor() { return kDescriptor; }

}  // namespace vexa
