// The text vexa-info prints: everything a host sees of each plug-in in a
// module, and the presets its preset scanner finds, laid out for reading.
#pragma once

#include <clapabi/clapabi.h>

#include <cstdint>
#include <string>

#include "tools/host/module.h"

namespace info {

struct ReportOptions {
  double sampleRate = 48000.0;  // of the activation whose latency is shown
  std::uint32_t maxFrames = 4096;
};

// The report of every plug-in the module's factory lists, then of its
// presets. False with the first failure's message when a plug-in cannot be
// created or a preset provider opened; the text still reports everything,
// that one included.
bool report(const host::Module& module, std::string& text, std::string& error,
            const ReportOptions& options = {});

// Parameter flags as words, in flag order ("automatable, stepped").
std::string paramFlagWords(std::uint32_t flags);
std::string audioPortFlagWords(std::uint32_t flags);
std::string noteDialectWords(std::uint32_t dialects);

}  // namespace info
