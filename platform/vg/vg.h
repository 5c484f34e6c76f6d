#pragma once
// vg: the editor's vector-graphics layer. Paths, fills, strokes, paints,
// scissors, blending, text from fonts in memory and offscreen images, drawn
// with OpenGL 3.3 in frames of logical units.
//
// Everything here runs on one thread, the one whose GL context is current.
// A frame is begun with its logical size and device pixel ratio (pixels =
// logical units x ratio); drawing calls between beginFrame and endFrame are
// recorded, and endFrame sends them to the framebuffer bound at that moment.
//
// This header names no GL type; the GL side lives behind Context.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/vg/color.h"

namespace vg {

// Flags for Context::create.
enum CreateFlags : int {
  kAntialias = 1 << 0,       // smooth edges on fills and strokes
  kStencilStrokes = 1 << 1,  // strokes cover every pixel once, even where they overlap
};

// Horizontal alignment (one of the first three) combined with vertical.
enum Align : int {
  kAlignLeft = 1 << 0,
  kAlignCenter = 1 << 1,
  kAlignRight = 1 << 2,
  kAlignTop = 1 << 3,       // y is the top of the line (the font's ascender)
  kAlignMiddle = 1 << 4,    // y is halfway between ascender and descender
  kAlignBottom = 1 << 5,    // y is the bottom of the line (the descender)
  kAlignBaseline = 1 << 6,  // y is the baseline (the default)
};

enum class LineCap : std::uint8_t { Butt, Round, Square };
enum class LineJoin : std::uint8_t { Miter, Round, Bevel };

// Direction of an arc, and the orientation a contour is forced to.
// Clockwise is as seen on screen (y grows downwards).
enum class Direction : std::uint8_t { Clockwise, CounterClockwise };

// Whether the last contour adds to the fill or cuts a hole in it.
enum class Winding : std::uint8_t { Solid, Hole };

// Blend factors for globalCompositeBlend; colours are premultiplied.
enum class Blend : std::uint8_t {
  Zero,
  One,
  SrcColor,
  OneMinusSrcColor,
  DstColor,
  OneMinusDstColor,
  SrcAlpha,
  OneMinusSrcAlpha,
  DstAlpha,
  OneMinusDstAlpha,
};

// Flags for images.
enum ImageFlags : int {
  kImageFlipY = 1 << 0,          // rows are stored bottom-up (framebuffer images)
  kImagePremultiplied = 1 << 1,  // the pixel data is already premultiplied
  kImageNearest = 1 << 2,        // sample without filtering
  // Framebuffers: drawn with the top row first in memory, as images store
  // theirs, where the driver can move GL's window origin to the top (else
  // the framebuffer is made as with kImageFlipY). That is how the window's
  // pixels lie and are rasterised, so the picture is the window's very own
  // and copying it into the window moves rows as they are: on a software
  // renderer a plain copy of memory instead of a pass that samples every
  // pixel.
  kImageTopRowFirst = 1 << 3,
};

struct Bounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float width() const { return maxX - minX; }
  float height() const { return maxY - minY; }
};

// A 2 x 3 affine matrix [a c e; b d f]: x' = a x + c y + e, y' = b x + d y + f.
struct Transform {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// How a fill or stroke is coloured: made by the Context's gradient and
// pattern calls or from a plain colour. Its geometry is in user units and
// goes through the transform current when the paint is used (fill, stroke).
struct Paint {
  enum class Kind : std::uint8_t { Solid, LinearGradient, RadialGradient, Image };
  Kind kind = Kind::Solid;
  Transform xform;        // paint space to user space
  Color inner{0, 0, 0, 1};  // solid colour, gradient start, image tint
  Color outer{0, 0, 0, 1};  // gradient end
  float radius0 = 0;      // radial: where the gradient starts
  float radius1 = 0;      // radial: where it ends
  int image = 0;          // image handle of a pattern

  static Paint solid(Color c) {
    Paint p;
    p.inner = p.outer = c;
    return p;
  }
};

struct FrameStats {
  int drawCalls = 0;          // GL draw calls of the last frame
  int vertices = 0;           // vertices uploaded in the last frame
  int glyphsRasterised = 0;   // glyphs rendered into the atlas in the last frame
  int atlasWidth = 0, atlasHeight = 0;
  int atlasResets = 0;        // times the glyph atlas was emptied since creation
};

struct ContextImpl;

class Context {
 public:
  // A context drawing with the GL 3.3 context current on this thread; null
  // when that context cannot compile the shaders or make the buffers.
  static std::unique_ptr<Context> create(int flags);
  // A context that records and measures but sends nothing anywhere: text
  // layout and measuring without a GL context (tools and tests).
  static std::unique_ptr<Context> createWithoutGpu(int flags);

  // Releases the GL objects: the GL context must still be current.
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // --- frame
  void beginFrame(float width, float height, float devicePixelRatio);
  void endFrame();     // draws what was recorded into the bound framebuffer
  void cancelFrame();  // drops what was recorded
  FrameStats stats() const;
  // The framebuffer pixels (from the top-left) that what this frame recorded
  // so far can touch: every call's triangles, within its scissor and the
  // framebuffer. False when nothing was recorded. A frame that redraws part
  // of a picture kept from the last one learns here what it must put back.
  bool frameBounds(int& x, int& y, int& width, int& height) const;
  // Whether part of this frame already went to GL before endFrame (a full
  // glyph atlas makes text draw what came before it).
  bool frameSentEarly() const;

  // --- state: save / restore cover transform, scissor, composite, paints,
  // stroke settings, global alpha and font settings.
  void save();
  void restore();
  void reset();  // the current state back to defaults

  void translate(float x, float y);
  void scale(float x, float y);
  void rotate(float radians);
  void transform(const Transform& t);  // current = current * t
  void resetTransform();
  Transform currentTransform() const;

  // Clip to a rectangle in the current transform. A rotated transform clips
  // to the rectangle's axis-aligned bounds on screen.
  void scissor(float x, float y, float w, float h);
  void intersectScissor(float x, float y, float w, float h);
  void resetScissor();

  void globalCompositeBlend(Blend src, Blend dst);
  void globalCompositeBlendSeparate(Blend srcRgb, Blend dstRgb, Blend srcAlpha, Blend dstAlpha);
  void globalCompositeSourceOver();  // the default: One, OneMinusSrcAlpha
  void globalCompositeAdditive();    // One, One
  void globalAlpha(float alpha);

  // --- painting
  void fillColor(Color c);
  void strokeColor(Color c);
  void fillPaint(const Paint& p);
  void strokePaint(const Paint& p);
  void strokeWidth(float width);
  void lineCap(LineCap cap);
  void lineJoin(LineJoin join);
  void miterLimit(float limit);  // longest miter tip as a multiple of half the width

  // Paints in the current user space (the transform applies when filling).
  Paint linearGradient(float sx, float sy, float ex, float ey, Color start, Color end) const;
  Paint radialGradient(float cx, float cy, float innerRadius, float outerRadius, Color inner,
                       Color outer) const;
  // The image stretched over (x, y, w, h), turned by angle around (x, y).
  Paint imagePattern(float x, float y, float w, float h, float angle, int image,
                     float alpha) const;

  // --- paths, built in the current transform
  void beginPath();
  void moveTo(float x, float y);
  void lineTo(float x, float y);
  void quadTo(float cx, float cy, float x, float y);
  void bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y);
  // Angles in radians from the +x axis towards +y (clockwise on screen).
  void arc(float cx, float cy, float r, float a0, float a1, Direction dir);
  void rect(float x, float y, float w, float h);
  void roundedRect(float x, float y, float w, float h, float r);
  void circle(float cx, float cy, float r);
  void ellipse(float cx, float cy, float rx, float ry);
  void closePath();
  void pathWinding(Winding w);
  void fill();    // non-zero winding: self-intersections and holes as expected
  void stroke();

  // --- fonts. The data stays the caller's: it is neither copied nor freed
  // and must outlive the context. Returns the font id, or -1 when the data is
  // no font or the name is taken.
  int createFontMem(std::string_view name, const unsigned char* data, std::size_t size);
  int findFont(std::string_view name) const;
  // Glyphs missing in base come from fallback (in the order added).
  bool addFallbackFont(int base, int fallback);
  bool addFallbackFont(std::string_view base, std::string_view fallback);

  void fontFace(std::string_view name);  // an unknown name keeps the current face
  void fontFaceId(int font);
  void fontSize(float size);             // height of ascender to descender
  void letterSpacing(float spacing);     // added after every glyph but the last
  void lineHeight(float factor);         // text-box row distance, times the font's line
  void textAlign(int align);

  // Draws one line; returns the x where a following text would start.
  float text(float x, float y, std::string_view s);
  // The horizontal advance of the text (what it takes of a line); bounds,
  // when given, receive the line box after alignment.
  float textBounds(float x, float y, std::string_view s, Bounds* bounds = nullptr);
  // Rows wrapped at spaces to fit breakWidth (words longer than that break
  // between glyphs); '\n' starts a new row. Rows are aligned within
  // [x, x + breakWidth] and stacked lineHeight apart.
  void textBox(float x, float y, float breakWidth, std::string_view s);
  Bounds textBoxBounds(float x, float y, float breakWidth, std::string_view s);
  // Ascender (above the baseline, positive), descender (below, negative) and
  // line distance at the current size, in logical units.
  void textMetrics(float* ascender, float* descender, float* lineHeight);

  // --- images: RGBA, 8 bits a channel, rows top first unless kImageFlipY.
  int createImageRgba(int w, int h, int flags, const unsigned char* data);
  bool updateImage(int image, const unsigned char* data);
  bool imageSize(int image, int* w, int* h) const;
  void deleteImage(int image);

  ContextImpl& impl() { return *impl_; }

 private:
  explicit Context(std::unique_ptr<ContextImpl> impl);
  std::unique_ptr<ContextImpl> impl_;
  friend class Framebuffer;
};

// An offscreen colour image with a stencil buffer to draw into. Delete it
// before its context, with the GL context current.
class Framebuffer {
 public:
  // width and height in pixels; imageFlags as for images (kImageFlipY or
  // kImageTopRowFirst make image patterns show it the right way up). Null
  // when GL refuses.
  static std::unique_ptr<Framebuffer> create(Context& ctx, int width, int height, int imageFlags);
  ~Framebuffer();
  Framebuffer(const Framebuffer&) = delete;
  Framebuffer& operator=(const Framebuffer&) = delete;

  void bind();  // binds it and sets the viewport to its size
  // Copies the colour pixels as they are, without filtering or blending,
  // into the framebuffer of that GL name (0: the window's), at its origin.
  // Leaves that framebuffer bound.
  void copyTo(unsigned name) const;
  // The same for the pixels of one rectangle (from the top-left, cut to the
  // image), to the same place of that framebuffer.
  void copyTo(unsigned name, int x, int y, int width, int height) const;
  int image() const { return image_; }
  // Drawn top row first (asked for with kImageTopRowFirst, and the driver can).
  bool topRowFirst() const { return topRowFirst_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Binds a framebuffer by GL name; 0 is the window's default framebuffer.
  static void bindFramebuffer(unsigned name);
  static void unbind() { bindFramebuffer(0); }
  // The GL name of the framebuffer bound for drawing now.
  static unsigned currentBinding();

 private:
  Framebuffer(Context& ctx, unsigned fbo, unsigned stencil, int image, int w, int h, bool topRowFirst);
  Context& ctx_;
  unsigned fbo_ = 0;
  unsigned stencil_ = 0;
  int image_ = 0;
  int width_ = 0, height_ = 0;
  bool topRowFirst_ = false;
};

}  // namespace vg
