#include "tools/render/summary.h"

#include <cmath>

namespace render {

namespace {

std::string levelLine(const char* what, const Level& level) {
  char line[128];
  std::snprintf(line, sizeof line, "  %-8s peak %11s   RMS %11s", what, dbfs(level.peak).c_str(),
                dbfs(level.rms).c_str());
  return line;
}

}  // namespace

std::string addedRelativeText(const Level& added, const Level& input, const std::string& inputWord) {
  if (!(added.rms > 0.0)) return "(nothing added)";
  if (!(input.rms > 0.0)) return "";
  const double db = decibelsOver(added.rms, input.rms);
  char text[96];
  std::snprintf(text, sizeof text, "(%.2f dB %s the %s)", std::fabs(db), db <= 0.0 ? "below" : "above",
                inputWord.c_str());
  return text;
}

std::string speedText(double audioSeconds, double cpuSeconds) {
  if (!(cpuSeconds > 0.0) || !(audioSeconds > 0.0)) return "";
  const double factor = audioSeconds / cpuSeconds;
  char text[64];
  if (factor >= 1.0)
    std::snprintf(text, sizeof text, "%.0fx faster than real time", factor);
  else
    std::snprintf(text, sizeof text, "%.2fx real time (slower than real time)", factor);
  return text;
}

void printSummary(const Summary& s, std::FILE* out) {
  std::fprintf(out, "%s -> %s\n", s.input.c_str(), s.output.c_str());
  std::fprintf(out, "  audio    %.2f s, %d Hz, %s, %s -> %s\n", s.seconds, s.sampleRate,
               s.channels == 1 ? "mono" : "stereo", s.inputFormat.c_str(), s.outputFormat.c_str());
  if (s.restarts > 0 && s.finalLatency != s.latency)
    std::fprintf(out, "  latency  %u -> %u samples, ", s.latency, s.finalLatency);
  else
    std::fprintf(out, "  latency  %u samples, ", s.latency);
  std::fputs(s.compensated ? "compensated" : "not compensated (raw stream)", out);
  if (s.restarts > 0) std::fprintf(out, ", %zu restart(s)", s.restarts);
  std::fprintf(out, "\n%s\n", levelLine("input", s.in).c_str());
  std::string outLine = levelLine("output", s.out);
  if (s.out.peak > 1.0 && !s.outputIsFloat) outLine += "  (clipped in the file)";
  std::string addedLine = levelLine("added", s.added);
  const std::string relative = addedRelativeText(s.added, s.in, s.inputWord);
  if (!relative.empty()) addedLine += "  " + relative;
  std::fprintf(out, "%s\n%s\n", outLine.c_str(), addedLine.c_str());
  const std::string speed = speedText(s.seconds, s.cpuSeconds);
  char cpu[32];
  if (s.cpuSeconds < 1.0)
    std::snprintf(cpu, sizeof cpu, "%.1f ms", s.cpuSeconds * 1000.0);
  else
    std::snprintf(cpu, sizeof cpu, "%.2f s", s.cpuSeconds);
  std::fprintf(out, "  CPU      %s%s%s\n", cpu, speed.empty() ? "" : ", ", speed.c_str());
}

}  // namespace render
