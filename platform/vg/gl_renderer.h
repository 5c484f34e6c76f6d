#pragma once
// The GL 3.3 side: shaders, buffers, textures, and the replay of a frame's
// draw list into the bound framebuffer. Nothing outside this file and
// framebuffer.cpp calls GL.

#include <memory>
#include <vector>

#include "platform/vg/draw_list.h"
#include "platform/vg/glyph_atlas.h"

namespace vg::detail {

struct ImageInfo {
  unsigned texture = 0;
  int width = 0, height = 0, flags = 0;
  bool used = false;
};

class GlRenderer {
 public:
  // Null when the current GL context cannot build the programs or buffers.
  static std::unique_ptr<GlRenderer> create();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // RGBA8, premultiplied, rows as given; null data gives a transparent image.
  unsigned createTexture(int w, int h, int flags, const unsigned char* rgba);
  void updateTexture(unsigned texture, int w, int h, const unsigned char* rgba);
  void deleteTexture(unsigned texture);

  // Whether framebuffers can be drawn top row first: GL's window origin
  // moved to the top, which draws the very pixels the window would.
  bool canDrawTopRowFirst() const { return clipControl_; }
  // The framebuffer of that GL name is drawn top row first from now on, or
  // no longer (it goes away).
  void drawTopRowFirst(unsigned framebuffer, bool on);
  bool drawsTopRowFirst(unsigned framebuffer) const;

  // Replays the list into the bound framebuffer, whose size in pixels is
  // (width, height). Returns the number of GL draw calls.
  int render(const DrawList& list, const std::vector<ImageInfo>& images, GlyphAtlas& atlas,
             float width, float height);

 private:
  GlRenderer() = default;
  bool init();
  void uploadAtlas(GlyphAtlas& atlas);
  void setClipOrigin(bool top);

  // The first four follow Shading; the last three are the same shadings
  // keeping only fully covered fragments (a stencil stroke's first pass).
  enum Program {
    kSolid,
    kGradient,
    kImage,
    kText,
    kStencilOnly,
    kInteriorOffset,
    kProgramCount = kInteriorOffset + 3,
  };
  struct ProgramInfo {
    unsigned id = 0;
    int view = -1;
  };
  ProgramInfo programs_[kProgramCount];
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  unsigned recordBuffer_ = 0, recordTexture_ = 0;
  unsigned atlasTexture_ = 0;
  int atlasWidth_ = 0, atlasHeight_ = 0;
  std::size_t vboCapacity_ = 0, eboCapacity_ = 0, recordCapacity_ = 0;
  std::vector<unsigned> topRowFirst_;  // framebuffers drawn top row first
  bool clipControl_ = false;
};

}  // namespace vg::detail
