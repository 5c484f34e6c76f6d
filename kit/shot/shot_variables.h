// Screenshot mode is steered by environment variables of the host process
// alone: each names a file (or a folder, or a path prefix) and counts as set
// when the environment has it, whatever its value.
#pragma once

#include <optional>
#include <string>

namespace kit::shot {

inline constexpr const char* kShot = "KIT_SHOT";                // the settled editor, and the statistics line
inline constexpr const char* kShotFrames = "KIT_SHOT_FRAMES";   // a folder: every frame, numbered
inline constexpr const char* kShotLogo = "KIT_SHOT_LOGO";       // a path prefix: the product's mark
inline constexpr const char* kShotMenu = "KIT_SHOT_MENU";       // a context menu open
inline constexpr const char* kShotHelp = "KIT_SHOT_HELP";       // help mode on
inline constexpr const char* kShotEdit = "KIT_SHOT_EDIT";       // a text entry running
inline constexpr const char* kShotBrowser = "KIT_SHOT_BROWSER"; // the preset browser open
inline constexpr const char* kShotResized = "KIT_SHOT_RESIZED"; // the first frame after a new size
inline constexpr const char* kShotLayout = "KIT_SHOT_LAYOUT";   // frames after a rebuild for a new layout

// The variable's value, or none when the environment lacks it.
std::optional<std::string> variable(const char* name);

// The variables looked at after every frame, read anew each time so that a
// harness may set them while the editor runs.
struct FrameVariables {
  std::optional<std::string> shot, menu, help, edit, browser, resized, layout;

  static FrameVariables fromEnvironment();
};

}  // namespace kit::shot
