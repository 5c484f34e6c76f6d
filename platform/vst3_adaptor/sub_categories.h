// The VST 3 sub-categories of a class ("Fx|Distortion") from the CLAP
// plug-in's feature tags.
#pragma once

#include <string>

namespace vst3adaptor {

// features ends with a null pointer and may itself be null.
std::string subCategories(const char* const* features);

}  // namespace vst3adaptor
