#pragma once
// A path as the caller builds it, flattened at once into polylines in
// framebuffer pixels: curves and arcs become line segments no further than
// a quarter pixel from the true curve.

#include <cstdint>
#include <vector>

#include "platform/vg/affine.h"

namespace vg::detail {

struct Contour {
  int first = 0;   // index into Path::points
  int count = 0;
  bool closed = false;
  enum class Forced : std::uint8_t { None, Solid, Hole } forced = Forced::None;
};

class Path {
 public:
  // Maximum distance, in pixels, between a curve and its polyline.
  static constexpr float kTolerance = 0.25f;

  void clear();
  // User space to pixels for the commands that follow.
  void setTransform(const Transform& toPixels);

  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void quadTo(float cx, float cy, float x, float y);
  void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  // Clockwise = growing angle (y grows downwards). Lines from the current
  // point to the arc's start when a contour is open.
  void arc(float cx, float cy, float r, float a0, float a1, bool clockwise);
  void rect(float x, float y, float w, float h);
  void roundedRect(float x, float y, float w, float h, float r);
  void ellipse(float cx, float cy, float rx, float ry);
  void close();
  void forceWinding(Contour::Forced f);

  const std::vector<Vec2>& points() const { return points_; }
  const std::vector<Contour>& contours() const { return contours_; }
  // Pixel bounds of every point; empty (min > max) without points.
  void bounds(Vec2& min, Vec2& max) const;

 private:
  void addPixel(Vec2 p);        // appends to the open contour, skipping repeats
  void startContour(Vec2 p);
  Vec2 toPixels(float x, float y) const { return apply(xform_, {x, y}); }
  // Segments for a sweep of `radians` at a radius of `pixels`.
  static int arcSegments(float radians, float pixels);

  Transform xform_;
  float scale_ = 1;      // average stretch of xform_
  bool open_ = false;    // a contour takes further segments
  Vec2 current_;         // last point in pixels
  Vec2 currentUser_;     // last point in user units (for relative shapes)
  std::vector<Vec2> points_;
  std::vector<Contour> contours_;
};

}  // namespace vg::detail
