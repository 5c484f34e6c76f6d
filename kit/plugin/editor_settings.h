// The editor's looks that live with the plug-in rather than the window, so
// that they outlast it and travel in the saved state: the zoom, the stored
// editor size and its limits, and the stage's Glow, Trails and Freeze.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/plugin/editor.h"
#include "kit/values/state_text.h"

namespace kit {

// What the product says of its editor's sizes, at zoom 1.
struct EditorSizes {
  Size defaultSize;
  Size minimumSize;
  bool resizable = false;
};

class EditorSettings {
 public:
  static constexpr double kMinZoom = 0.5, kMaxZoom = 3.0;
  static constexpr float kDefaultGlow = 0.5f, kDefaultTrails = 0.2f;

  // Main thread, any state.
  double zoom() const { return zoom_; }
  void setZoom(double zoom) { zoom_ = limitZoom(zoom); }
  // Zero width means "not stored" (use the default size).
  Size storedSize() const { return size_; }
  // Kept within the editor's limits; a zero width forgets the stored size.
  void setStoredSize(Size size, const EditorSizes& sizes);
  float glow() const { return glow_; }
  float trails() const { return trails_; }
  // Snapped to the nearest level the stage offers; on a tie the lower one.
  void setGlow(float level);
  void setTrails(float level);
  bool frozen() const { return frozen_; }
  void setFrozen(bool frozen) { frozen_ = frozen; }

  static double limitZoom(double zoom);
  // The largest editor at zoom 1: eight times the default size, and never
  // more than the largest zoom can draw on a GL surface.
  static Size maximumSize(const EditorSizes& sizes);
  // A size at zoom 1 brought within the minimum and the maximum; what is no
  // finite number becomes the default size's figure.
  static Size limitSize(double width, double height, const EditorSizes& sizes);

  // ---- saved state ----
  // Appends the entries a saved state keeps: the zoom always, the size of a
  // resizable editor, Glow and Trails when either is not its default.
  void writeEntries(std::vector<NumberEntry>& numbers, const EditorSizes& sizes) const;
  // The settings a state's entries give, made without changing anything.
  struct Staged {
    double zoom = 1.0;
    float glow = kDefaultGlow, trails = kDefaultTrails;
    Size size{};
    bool zoomGiven = false, sizeGiven = false;
  };
  Staged stage(const std::vector<NumberEntry>& numbers, const EditorSizes& sizes) const;
  // An exchange, so that committing the same staging twice puts the earlier
  // settings back.
  void commit(Staged& staged) noexcept;

 private:
  double zoom_ = 1.0;
  Size size_{};
  float glow_ = kDefaultGlow;
  float trails_ = kDefaultTrails;
  bool frozen_ = false;
};

}  // namespace kit
