#include "kit/shot/shot_counters.h"

#include <cstdio>
#include <limits>

namespace kit::shot {
namespace {

// Raises a frames-since counter; an editor left open for years stops at the
// top rather than wrapping round to a shot.
std::int32_t raise(std::int32_t& counter) {
  const std::int32_t before = counter;
  if (counter < std::numeric_limits<std::int32_t>::max()) ++counter;
  return before;
}

// Counts the frames in a row that show a state; the second one is shot.
void countState(std::int32_t& counter, bool holds, const std::optional<std::string>& path,
                std::vector<std::string>& out) {
  counter = holds ? counter + 1 : 0;
  if (counter == 2 && path) out.push_back(*path);
}

}  // namespace

std::string numberedFrame(const std::string& folder, std::uint32_t frameCount) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame-%05u.png", frameCount);
  return folder + name;
}

std::vector<std::string> ShotCounters::afterFrame(std::uint32_t frameCount, FrameStates states,
                                                  const FrameVariables& v,
                                                  const std::optional<std::string>& framesFolder) {
  std::vector<std::string> out;
  if (frameCount == kSettledFrame && v.shot) out.push_back(*v.shot);
  if (framesFolder) out.push_back(numberedFrame(*framesFolder, frameCount));
  countState(menu_, states.menu, v.menu, out);
  countState(help_, states.help, v.help, out);
  countState(entry_, states.entry, v.edit, out);
  countState(browser_, states.browser, v.browser, out);
  if (resized_ >= 0) {
    const std::int32_t before = raise(resized_);
    if (before == 0 && v.resized) out.push_back(*v.resized);
  }
  if (layout_ >= 0) {
    const std::int32_t before = raise(layout_);
    if ((before == 0 || before == kLayoutSettledFrame) && v.layout) out.push_back(*v.layout);
  }
  return out;
}

}  // namespace kit::shot
