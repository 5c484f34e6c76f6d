// When screenshot mode writes a frame. After each drawn frame the window
// hands over the new frame count and what the editor shows; the answer is
// the files to write from that frame, in order:
// - KIT_SHOT at the 75th frame, when the editor has settled;
// - KIT_SHOT_FRAMES: every frame, numbered from 1, into its folder;
// - a menu, help mode, a text entry or the preset browser: on the second
//   frame in a row that shows it (the first may still be settling), once
//   per opening;
// - KIT_SHOT_RESIZED: the first frame after a new size;
// - KIT_SHOT_LAYOUT: the first and the 40th frame after a rebuild for a new
//   layout revision (the second overwrites the first).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/shot/shot_variables.h"

namespace kit::shot {

inline constexpr std::uint32_t kSettledFrame = 75;
inline constexpr std::int32_t kLayoutSettledFrame = 39;  // frames after the rebuild's first

// What the frame just drawn showed.
struct FrameStates {
  bool menu = false;
  bool help = false;
  bool entry = false;
  bool browser = false;
};

class ShotCounters {
 public:
  // frameCount counts the frame just drawn (the first frame is 1).
  std::vector<std::string> afterFrame(std::uint32_t frameCount, FrameStates states,
                                      const FrameVariables& variables,
                                      const std::optional<std::string>& framesFolder);
  // The window took a new size; the next frame counts as the first after it.
  void resized() { resized_ = 0; }
  // The widgets were rebuilt for a new layout revision.
  void rebuilt() { layout_ = 0; }

  // Frames in a row that showed each state; frames since the resize and the
  // rebuild, -1 before the first.
  std::int32_t menuFrames() const { return menu_; }
  std::int32_t helpFrames() const { return help_; }
  std::int32_t entryFrames() const { return entry_; }
  std::int32_t browserFrames() const { return browser_; }
  std::int32_t framesSinceResize() const { return resized_; }
  std::int32_t framesSinceRebuild() const { return layout_; }

 private:
  std::int32_t menu_ = 0, help_ = 0, entry_ = 0, browser_ = 0;
  std::int32_t resized_ = -1, layout_ = -1;
};

// The name of a numbered frame inside the frames folder: folder +
// "/frame-00001.png" for the first frame.
std::string numberedFrame(const std::string& folder, std::uint32_t frameCount);

}  // namespace kit::shot
