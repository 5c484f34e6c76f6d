#pragma once
// The inside of a Context: the drawing state stack, the path being built,
// the frame's draw list, fonts, glyph cache, images and the GL renderer
// (absent in a context made without GPU).

#include <memory>
#include <vector>

#include "platform/vg/draw_list.h"
#include "platform/vg/font_set.h"
#include "platform/vg/gl_renderer.h"
#include "platform/vg/glyph_cache.h"
#include "platform/vg/path.h"
#include "platform/vg/text_layout.h"
#include "platform/vg/vg.h"

namespace vg {

struct DrawState {
  Transform xform;
  detail::ScissorBox scissor;
  detail::BlendState blend;
  float alpha = 1;
  Paint fill = Paint::solid({1, 1, 1, 1});
  Paint stroke = Paint::solid({0, 0, 0, 1});
  float strokeWidth = 1;
  float miterLimit = 10;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
  int font = -1;
  float fontSize = 16;
  float spacing = 0;
  float lineHeight = 1;
  int align = kAlignLeft | kAlignBaseline;
};

struct ContextImpl {
  int flags = 0;
  std::unique_ptr<detail::GlRenderer> renderer;  // null without GPU

  float width = 0, height = 0, ratio = 1;
  bool inFrame = false;
  // What the frame recorded can touch (off while nothing), and whether part
  // of it went to GL before endFrame.
  detail::ScissorBox frameDrawn;
  bool frameSentEarly = false;
  std::vector<DrawState> states;  // back() is current; never empty
  detail::Path path;
  detail::DrawList list;
  detail::FontSet fonts;
  detail::GlyphCache glyphs;
  std::vector<detail::ImageInfo> images;  // handle = index + 1
  std::vector<int> pendingImageDeletes;    // deleted once the frame is drawn

  // Reused per call: no allocation once they have grown.
  std::vector<detail::PlacedGlyph> placed;
  std::vector<detail::TextRow> rows;

  // The cheaper ways of drawing the same pixels: strokes drawing their
  // apart pieces without the stencil, fills over a base line drawn
  // without the winding count, and other fills of one colour covered (and
  // their stencil cleared) in boxes around runs of edges. Tests turn them off to compare with the
  // plain stencil paths.
  bool apartStrokePieces = true;
  bool directMonotoneFills = true;
  bool coverInPieces = true;

  FrameStats stats;
  int frameDrawCalls = 0;
  int frameVertices = 0;
  int rasterisedAtFrameStart = 0;

  DrawState& state() { return states.back(); }
  const DrawState& state() const { return states.back(); }
  bool antialias() const { return (flags & kAntialias) != 0; }

  // User units of the current transform to framebuffer pixels.
  Transform toPixels() const;
  // Adds the pixels of the vertices recorded from firstVertex on, within the
  // scissor, to what the frame can touch.
  void noteDrawn(std::size_t firstVertex, const detail::ScissorBox& scissor);
  // Sends what was recorded so far to GL (end of frame, or a full atlas).
  void flush();
  const detail::ImageInfo* image(int handle) const;
  void dropDeletedImages();  // frees images deleted while a frame was open
  std::uint32_t record(const Paint& paint, float extraAlpha);
  detail::Shading shadingOf(const Paint& paint) const;
  // Draws the glyphs in `placed` with the line starting at (x, baseline).
  void emitText(float x, float baseline);
};

}  // namespace vg
