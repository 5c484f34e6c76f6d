#include <algorithm>
#include <cmath>

#include "platform/vg/affine.h"
#include "platform/vg/context_impl.h"
#include "platform/vg/fill_geometry.h"
#include "platform/vg/stroke_geometry.h"

namespace vg {

using detail::compose;
using detail::inverse;
using detail::Vec2;

// --- creation

Context::Context(std::unique_ptr<ContextImpl> impl) : impl_(std::move(impl)) {
  impl_->states.emplace_back();
}

std::unique_ptr<Context> Context::create(int flags) {
  auto impl = std::make_unique<ContextImpl>();
  impl->flags = flags;
  impl->renderer = detail::GlRenderer::create();
  if (!impl->renderer) return nullptr;
  return std::unique_ptr<Context>(new Context(std::move(impl)));
}

std::unique_ptr<Context> Context::createWithoutGpu(int flags) {
  auto impl = std::make_unique<ContextImpl>();
  impl->flags = flags;
  return std::unique_ptr<Context>(new Context(std::move(impl)));
}

Context::~Context() {
  if (impl_->renderer) {
    // Images deleted during the last frame still hold their textures.
    for (const detail::ImageInfo& img : impl_->images) {
      if (img.texture != 0) impl_->renderer->deleteTexture(img.texture);
    }
  }
}

// --- frame

Transform ContextImpl::toPixels() const { return compose(detail::scaling(ratio, ratio), state().xform); }

void Context::beginFrame(float width, float height, float devicePixelRatio) {
  ContextImpl& c = *impl_;
  c.list.clear();
  c.path.clear();
  c.states.clear();
  c.states.emplace_back();
  c.width = width;
  c.height = height;
  c.ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
  c.inFrame = true;
  c.frameDrawn = {};
  c.frameSentEarly = false;
  c.frameDrawCalls = 0;
  c.frameVertices = 0;
  c.rasterisedAtFrameStart = c.glyphs.rasterised();
}

void ContextImpl::noteDrawn(std::size_t firstVertex, const detail::ScissorBox& scissor) {
  const std::vector<detail::Vertex>& v = list.vertices();
  if (firstVertex >= v.size()) return;
  float x0 = v[firstVertex].x, y0 = v[firstVertex].y, x1 = x0, y1 = y0;
  for (std::size_t i = firstVertex + 1; i < v.size(); ++i) {
    x0 = std::min(x0, v[i].x);
    y0 = std::min(y0, v[i].y);
    x1 = std::max(x1, v[i].x);
    y1 = std::max(y1, v[i].y);
  }
  if (!(x0 <= x1 && y0 <= y1)) return;  // not a number anywhere: nothing drawn
  // Every pixel a triangle can reach, and one more on each side; within the
  // framebuffer (which also keeps far-off coordinates from overflowing).
  const float w = width * ratio, h = height * ratio;
  const auto at = [](float p, float lo, float hi) { return static_cast<int>(std::clamp(p, lo, hi)); };
  const int left = at(std::floor(x0) - 1, 0, w), top = at(std::floor(y0) - 1, 0, h);
  const int right = at(std::ceil(x1) + 1, 0, w), bottom = at(std::ceil(y1) + 1, 0, h);
  detail::ScissorBox box{true, left, top, right - left, bottom - top};
  box = detail::intersect(box, scissor);
  if (box.w <= 0 || box.h <= 0) return;
  frameDrawn = detail::unite(frameDrawn, box);
}

bool Context::frameBounds(int& x, int& y, int& width, int& height) const {
  const detail::ScissorBox& b = impl_->frameDrawn;
  if (!b.enabled) return false;
  x = b.x;
  y = b.y;
  width = b.w;
  height = b.h;
  return true;
}

bool Context::frameSentEarly() const { return impl_->frameSentEarly; }

void ContextImpl::flush() {
  frameVertices += static_cast<int>(list.vertices().size());
  if (renderer) {
    frameDrawCalls += renderer->render(list, images, glyphs.atlas(), width * ratio, height * ratio);
  }
  list.clear();
}

void ContextImpl::dropDeletedImages() {
  for (int handle : pendingImageDeletes) {
    detail::ImageInfo& img = images[static_cast<std::size_t>(handle - 1)];
    if (renderer) renderer->deleteTexture(img.texture);
    img = {};
  }
  pendingImageDeletes.clear();
}

void Context::endFrame() {
  ContextImpl& c = *impl_;
  c.flush();
  c.inFrame = false;
  c.dropDeletedImages();
  c.stats.drawCalls = c.frameDrawCalls;
  c.stats.vertices = c.frameVertices;
  c.stats.glyphsRasterised = c.glyphs.rasterised() - c.rasterisedAtFrameStart;
  c.stats.atlasWidth = c.glyphs.atlas().width();
  c.stats.atlasHeight = c.glyphs.atlas().height();
  c.stats.atlasResets = c.glyphs.clears();
}

void Context::cancelFrame() {
  impl_->inFrame = false;
  impl_->list.clear();
  impl_->path.clear();
  impl_->dropDeletedImages();
}

FrameStats Context::stats() const { return impl_->stats; }

// --- state

void Context::save() {
  // Deep nesting is a caller's bug; past this depth saves are ignored rather
  // than growing without end (restore stays balanced with what was kept).
  if (impl_->states.size() < 64) impl_->states.push_back(impl_->state());
}

void Context::restore() {
  if (impl_->states.size() > 1) impl_->states.pop_back();
}

void Context::reset() { impl_->state() = DrawState{}; }

void Context::translate(float x, float y) {
  impl_->state().xform = compose(impl_->state().xform, detail::translation(x, y));
}

void Context::scale(float x, float y) {
  impl_->state().xform = compose(impl_->state().xform, detail::scaling(x, y));
}

void Context::rotate(float radians) {
  impl_->state().xform = compose(impl_->state().xform, detail::rotation(radians));
}

void Context::transform(const Transform& t) { impl_->state().xform = compose(impl_->state().xform, t); }

void Context::resetTransform() { impl_->state().xform = Transform{}; }

Transform Context::currentTransform() const { return impl_->state().xform; }

namespace {

detail::ScissorBox pixelBox(const Transform& toPixels, float x, float y, float w, float h) {
  const Vec2 corners[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const Vec2& p : corners) {
    const Vec2 q = apply(toPixels, p);
    x0 = std::min(x0, q.x);
    y0 = std::min(y0, q.y);
    x1 = std::max(x1, q.x);
    y1 = std::max(y1, q.y);
  }
  detail::ScissorBox b;
  b.enabled = true;
  b.x = detail::pinnedRound(x0);
  b.y = detail::pinnedRound(y0);
  b.w = std::max(0, detail::pinnedRound(x1) - b.x);
  b.h = std::max(0, detail::pinnedRound(y1) - b.y);
  return b;
}

}  // namespace

void Context::scissor(float x, float y, float w, float h) {
  impl_->state().scissor = pixelBox(impl_->toPixels(), x, y, std::max(0.0f, w), std::max(0.0f, h));
}

void Context::intersectScissor(float x, float y, float w, float h) {
  detail::ScissorBox& cur = impl_->state().scissor;
  cur = detail::intersect(cur, pixelBox(impl_->toPixels(), x, y, std::max(0.0f, w), std::max(0.0f, h)));
}

void Context::resetScissor() { impl_->state().scissor = {}; }

void Context::globalCompositeBlend(Blend src, Blend dst) { globalCompositeBlendSeparate(src, dst, src, dst); }

void Context::globalCompositeBlendSeparate(Blend srcRgb, Blend dstRgb, Blend srcAlpha, Blend dstAlpha) {
  impl_->state().blend = {srcRgb, dstRgb, srcAlpha, dstAlpha};
}

void Context::globalCompositeSourceOver() { globalCompositeBlend(Blend::One, Blend::OneMinusSrcAlpha); }

void Context::globalCompositeAdditive() { globalCompositeBlend(Blend::One, Blend::One); }

void Context::globalAlpha(float alpha) {
  impl_->state().alpha = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 1.0f;
}

// --- paints

void Context::fillColor(Color c) { impl_->state().fill = Paint::solid(c); }
void Context::strokeColor(Color c) { impl_->state().stroke = Paint::solid(c); }
void Context::fillPaint(const Paint& p) { impl_->state().fill = p; }
void Context::strokePaint(const Paint& p) { impl_->state().stroke = p; }
void Context::strokeWidth(float width) { impl_->state().strokeWidth = std::max(0.0f, width); }
void Context::lineCap(LineCap cap) { impl_->state().cap = cap; }
void Context::lineJoin(LineJoin join) { impl_->state().join = join; }
void Context::miterLimit(float limit) { impl_->state().miterLimit = std::max(1.0f, limit); }

Paint Context::linearGradient(float sx, float sy, float ex, float ey, Color start, Color end) const {
  Paint p;
  p.kind = Paint::Kind::LinearGradient;
  const float dx = ex - sx, dy = ey - sy;
  // Paint space: x runs 0 at the start to 1 at the end.
  if (dx * dx + dy * dy < 1e-12f) {
    p.xform = {1e-6f, 0, 0, 1e-6f, sx, sy};
  } else {
    p.xform = {dx, dy, -dy, dx, sx, sy};
  }
  p.inner = start;
  p.outer = end;
  return p;
}

Paint Context::radialGradient(float cx, float cy, float innerRadius, float outerRadius, Color inner,
                              Color outer) const {
  Paint p;
  p.kind = Paint::Kind::RadialGradient;
  p.xform = detail::translation(cx, cy);
  p.radius0 = innerRadius;
  p.radius1 = outerRadius;
  p.inner = inner;
  p.outer = outer;
  return p;
}

Paint Context::imagePattern(float x, float y, float w, float h, float angle, int image, float alpha) const {
  Paint p;
  p.kind = Paint::Kind::Image;
  // Paint space is the image's unit square.
  p.xform = compose(compose(detail::translation(x, y), detail::rotation(angle)), detail::scaling(w, h));
  p.image = image;
  p.inner = p.outer = {1, 1, 1, std::clamp(alpha, 0.0f, 1.0f)};
  return p;
}

const detail::ImageInfo* ContextImpl::image(int handle) const {
  if (handle <= 0 || static_cast<std::size_t>(handle) > images.size()) return nullptr;
  const detail::ImageInfo& img = images[static_cast<std::size_t>(handle - 1)];
  return img.used ? &img : nullptr;
}

detail::Shading ContextImpl::shadingOf(const Paint& paint) const {
  switch (paint.kind) {
    case Paint::Kind::Solid: return detail::Shading::Solid;
    case Paint::Kind::LinearGradient:
    case Paint::Kind::RadialGradient: return detail::Shading::Gradient;
    case Paint::Kind::Image: return detail::Shading::Image;
  }
  return detail::Shading::Solid;
}

std::uint32_t ContextImpl::record(const Paint& paint, float extraAlpha) {
  detail::PaintRecord r;
  Transform toPaint = inverse(compose(toPixels(), paint.xform));
  if (paint.kind == Paint::Kind::Image) {
    const detail::ImageInfo* img = image(paint.image);
    if (img != nullptr && (img->flags & kImageFlipY) != 0) {
      toPaint = compose(Transform{1, 0, 0, -1, 0, 1}, toPaint);
    }
  }
  r.v = {toPaint.a, toPaint.b, toPaint.c, toPaint.d, toPaint.e, toPaint.f, 0, 0};
  const float a = state().alpha * extraAlpha;
  auto put = [&](int at, Color c) {
    const float ca = std::clamp(c.a, 0.0f, 1.0f) * a;
    r.v[static_cast<std::size_t>(at)] = std::clamp(c.r, 0.0f, 1.0f) * ca;
    r.v[static_cast<std::size_t>(at + 1)] = std::clamp(c.g, 0.0f, 1.0f) * ca;
    r.v[static_cast<std::size_t>(at + 2)] = std::clamp(c.b, 0.0f, 1.0f) * ca;
    r.v[static_cast<std::size_t>(at + 3)] = ca;
  };
  put(8, paint.inner);
  put(12, paint.outer);
  if (paint.kind == Paint::Kind::RadialGradient) {
    const float span = paint.radius1 - paint.radius0;
    r.v[16] = paint.radius0;
    r.v[17] = std::fabs(span) > 1e-6f ? 1.0f / span : 1e6f;
    r.v[18] = 1;
  } else if (paint.kind == Paint::Kind::LinearGradient) {
    r.v[17] = 1;
    r.v[19] = 1;
  }
  return list.addRecord(r);
}

// --- paths

#define VG_PATH_XFORM() impl_->path.setTransform(impl_->toPixels())

void Context::beginPath() { impl_->path.clear(); }
void Context::moveTo(float x, float y) { VG_PATH_XFORM(); impl_->path.moveTo(x, y); }
void Context::lineTo(float x, float y) { VG_PATH_XFORM(); impl_->path.lineTo(x, y); }
void Context::quadTo(float cx, float cy, float x, float y) { VG_PATH_XFORM(); impl_->path.quadTo(cx, cy, x, y); }
void Context::bezierTo(float c1x, float c1y, float c2x, float c2y, float x, float y) {
  VG_PATH_XFORM();
  impl_->path.bezierTo(c1x, c1y, c2x, c2y, x, y);
}
void Context::arc(float cx, float cy, float r, float a0, float a1, Direction dir) {
  VG_PATH_XFORM();
  impl_->path.arc(cx, cy, r, a0, a1, dir == Direction::Clockwise);
}
void Context::rect(float x, float y, float w, float h) { VG_PATH_XFORM(); impl_->path.rect(x, y, w, h); }
void Context::roundedRect(float x, float y, float w, float h, float r) {
  VG_PATH_XFORM();
  impl_->path.roundedRect(x, y, w, h, r);
}
void Context::circle(float cx, float cy, float r) { VG_PATH_XFORM(); impl_->path.ellipse(cx, cy, r, r); }
void Context::ellipse(float cx, float cy, float rx, float ry) {
  VG_PATH_XFORM();
  impl_->path.ellipse(cx, cy, rx, ry);
}
void Context::closePath() { impl_->path.close(); }
void Context::pathWinding(Winding w) {
  impl_->path.forceWinding(w == Winding::Solid ? detail::Contour::Forced::Solid : detail::Contour::Forced::Hole);
}

#undef VG_PATH_XFORM

void Context::fill() {
  ContextImpl& c = *impl_;
  const Paint& paint = c.state().fill;
  if (paint.kind == Paint::Kind::Image && c.image(paint.image) == nullptr) return;
  const std::uint32_t rec = c.record(paint, 1.0f);
  detail::Mesh mesh = c.list.mesh();
  const std::size_t firstVertex = c.list.vertices().size();
  const detail::FillGeometry g =
      detail::buildFill(c.path, c.antialias() ? 1.0f : 0.0f, rec, mesh, c.directMonotoneFills,
                        c.coverInPieces && paint.kind == Paint::Kind::Solid);
  if (g.empty()) return;
  detail::DrawCall call;
  call.shading = c.shadingOf(paint);
  call.image = paint.kind == Paint::Kind::Image ? paint.image : 0;
  call.blend = c.state().blend;
  call.scissor = c.state().scissor;
  c.noteDrawn(firstVertex, call.scissor);
  if (g.convex || (g.monotone && g.fringeCount == 0)) {
    call.type = detail::CallType::Triangles;
    call.first = g.fanFirst;
    call.count = g.fanCount + g.fringeCount;
  } else if (g.monotone) {
    call.type = detail::CallType::InteriorThenFringe;
    call.first = g.fanFirst;
    call.count = g.fanCount;
    call.fringeFirst = g.fringeFirst;
    call.fringeCount = g.fringeCount;
  } else {
    call.type = detail::CallType::StencilFill;
    call.first = g.fanFirst;
    call.count = g.fanCount;
    call.fringeFirst = g.fringeFirst;
    call.fringeCount = g.fringeCount;
    call.coverFirst = g.coverFirst;
    call.coverCount = g.coverCount;
  }
  c.list.add(call);
}

void Context::stroke() {
  ContextImpl& c = *impl_;
  const DrawState& s = c.state();
  const Paint& paint = s.stroke;
  if (paint.kind == Paint::Kind::Image && c.image(paint.image) == nullptr) return;
  float width = s.strokeWidth * c.ratio * detail::averageScale(s.xform);
  if (!(width > 0) || !std::isfinite(width)) return;
  // Lines thinner than a pixel are drawn one pixel wide and fainter, which
  // reads the same and stays smooth.
  float fade = 1.0f;
  if (width < 1.0f) {
    fade = width;
    width = 1.0f;
  }
  const std::uint32_t rec = c.record(paint, fade);
  detail::StrokeStyle style;
  style.halfWidth = width * 0.5f;
  style.cap = s.cap;
  style.join = s.join;
  style.miterLimit = s.miterLimit;
  style.antialias = c.antialias();
  // Strokes go through the stencil so that overlaps (crossings, the inside
  // of sharp corners) are not blended twice. That cannot show for a single
  // straight segment, nor for an opaque plain colour drawn over what is
  // there: covering it again leaves the same colour. Otherwise only the
  // parts that may overlap take the stencil; the rest of the strip shares
  // no pixel with anything and is drawn directly.
  const auto& contours = c.path.contours();
  const bool oneSegment = contours.size() == 1 && !contours[0].closed && contours[0].count <= 2;
  const detail::BlendState over;
  const bool opaque = paint.kind == Paint::Kind::Solid && paint.inner.a >= 1.0f && s.alpha >= 1.0f &&
                      fade >= 1.0f && s.blend == over;
  const bool stencil = (c.flags & kStencilStrokes) != 0 && !oneSegment && !opaque;
  const bool split = stencil && c.apartStrokePieces;
  detail::Mesh mesh = c.list.mesh();
  const int first = mesh.indexCount();
  const std::size_t firstVertex = c.list.vertices().size();
  int apart = 0;
  const int count = detail::buildStroke(c.path, style, rec, mesh, split ? &apart : nullptr);
  if (count == 0) return;
  if (!stencil) apart = count;
  detail::DrawCall call;
  call.shading = c.shadingOf(paint);
  call.image = paint.kind == Paint::Kind::Image ? paint.image : 0;
  call.blend = s.blend;
  call.scissor = s.scissor;
  c.noteDrawn(firstVertex, call.scissor);
  call.type = detail::CallType::Triangles;
  call.first = first;
  call.count = apart;
  c.list.add(call);
  call.type = detail::CallType::StencilStroke;
  call.first = first + apart;
  call.count = count - apart;
  c.list.add(call);
}

// --- images

namespace {

// Straight-alpha RGBA to the premultiplied form every texture holds.
const unsigned char* premultiply(const unsigned char* data, int w, int h, int flags,
                                 std::vector<unsigned char>& buffer) {
  if (data == nullptr || (flags & kImagePremultiplied) != 0) return data;
  const std::size_t n = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  buffer.assign(data, data + n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char* p = buffer.data() + i * 4;
    for (int k = 0; k < 3; ++k) p[k] = static_cast<unsigned char>((p[k] * p[3] + 127) / 255);
  }
  return buffer.data();
}

}  // namespace

int Context::createImageRgba(int w, int h, int flags, const unsigned char* data) {
  ContextImpl& c = *impl_;
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return 0;
  unsigned texture = 0;
  if (c.renderer) {
    std::vector<unsigned char> buffer;
    texture = c.renderer->createTexture(w, h, flags, premultiply(data, w, h, flags, buffer));
    if (texture == 0) return 0;
  }
  detail::ImageInfo info{texture, w, h, flags, true};
  for (std::size_t i = 0; i < c.images.size(); ++i) {
    const bool pending = std::find(c.pendingImageDeletes.begin(), c.pendingImageDeletes.end(),
                                   static_cast<int>(i + 1)) != c.pendingImageDeletes.end();
    if (!c.images[i].used && !pending) {
      c.images[i] = info;
      return static_cast<int>(i + 1);
    }
  }
  c.images.push_back(info);
  return static_cast<int>(c.images.size());
}

bool Context::updateImage(int image, const unsigned char* data) {
  ContextImpl& c = *impl_;
  const detail::ImageInfo* img = c.image(image);
  if (img == nullptr || data == nullptr) return false;
  if (!c.renderer) return true;
  std::vector<unsigned char> buffer;
  c.renderer->updateTexture(img->texture, img->width, img->height,
                            premultiply(data, img->width, img->height, img->flags, buffer));
  return true;
}

bool Context::imageSize(int image, int* w, int* h) const {
  const detail::ImageInfo* img = impl_->image(image);
  if (img == nullptr) return false;
  if (w != nullptr) *w = img->width;
  if (h != nullptr) *h = img->height;
  return true;
}

void Context::deleteImage(int image) {
  ContextImpl& c = *impl_;
  if (c.image(image) == nullptr) return;
  detail::ImageInfo& img = c.images[static_cast<std::size_t>(image - 1)];
  if (c.inFrame) {
    // Draws of this frame may still use it: it goes once the frame is drawn.
    img.used = false;
    c.pendingImageDeletes.push_back(image);
    return;
  }
  if (c.renderer) c.renderer->deleteTexture(img.texture);
  img = {};
}

}  // namespace vg
