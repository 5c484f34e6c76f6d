/*
 * Offscreen pictures: a framebuffer object that draws into a context image, with a stencil buffer
 * for the renderer's fills and strokes. create() builds and checks the GL objects and hands them
 * to a Framebuffer, whose destructor releases them through the same context, so the context must
 * outlive it. Whether the top row comes first is settled at creation, recorded in the renderer by
 * framebuffer name, and consulted again by copyTo() to line up the rows of source and target.
 */
#include <algorithm>

#include "platform/gl/gl.h"
#include "platform/vg/context_impl.h"

namespace vg {

std::unique_ptr<Framebuffer> Framebuffer::create(Context& ctx, int width, int height, int imageFlags) {
  ContextImpl& c = ctx.impl();
  if (!c.renderer || width <= 0 || height <= 0) return nullptr;
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
  // Refused before anything is created, so this return has nothing to undo.
  if (width > maxSize || height > maxSize) return nullptr;
  // Top row first where the driver can draw so; rows from the bottom, as
  // any framebuffer's, where it cannot.
  const bool topRowFirst = (imageFlags & kImageTopRowFirst) != 0 && c.renderer->canDrawTopRowFirst();
  // Exactly one of the two remedies applies: drawn top row first, the image needs no flip;
  // otherwise the flip flag is forced on, whatever the caller passed.
  if ((imageFlags & kImageTopRowFirst) != 0) imageFlags = topRowFirst ? imageFlags & ~kImageFlipY : imageFlags | kImageFlipY;
  imageFlags &= ~kImageTopRowFirst;
  // What we draw is premultiplied already.
  const int image = ctx.createImageRgba(width, height, imageFlags | kImagePremultiplied, nullptr);
  if (image == 0) return nullptr;
  const GLuint texture = c.image(image)->texture;

  // Remembered so that creating a framebuffer in the middle of a frame does not redirect later
  // drawing.
  GLint previous = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0, stencil = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // A stencil-only buffer where the driver takes one: clearing it then has
  // no depth bits to preserve. Packed depth and stencil otherwise, which
  // every GL 3.3 driver takes.
  glGenRenderbuffers(1, &stencil);
  glBindRenderbuffer(GL_RENDERBUFFER, stencil);
  // Drains errors left by earlier calls; otherwise the check after the storage call could blame
  // them on the stencil-only format.
  while (glGetError() != GL_NO_ERROR) {
  }
  glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  bool complete = false;
  if (glGetError() == GL_NO_ERROR) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  if (!complete) {
    // The same renderbuffer is given new storage, so it is first detached from the stencil point
    // and then attached to the combined one.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (!complete) {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &stencil);
    ctx.deleteImage(image);
    return nullptr;
  }
  // Registered only once nothing can fail any more, so the failure path above has no entry to take
  // back.
  if (topRowFirst) c.renderer->drawTopRowFirst(fbo, true);
  return std::unique_ptr<Framebuffer>(new Framebuffer(ctx, fbo, stencil, image, width, height, topRowFirst));
}

Framebuffer::Framebuffer(Context& ctx, unsigned fbo, unsigned stencil, int image, int w, int h,
                         bool topRowFirst)
    : ctx_(ctx), fbo_(fbo), stencil_(stencil), image_(image), width_(w), height_(h), topRowFirst_(topRowFirst) {}

Framebuffer::~Framebuffer() {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  if (static_cast<unsigned>(bound) == fbo_) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLuint fbo = fbo_, stencil = stencil_;
  // GL may hand a deleted name out again; a stale entry would make the renderer draw an unrelated
  // framebuffer upside down.
  if (topRowFirst_ && ctx_.impl().renderer) ctx_.impl().renderer->drawTopRowFirst(fbo_, false);
  glDeleteFramebuffers(1, &fbo);
  glDeleteRenderbuffers(1, &stencil);
  ctx_.deleteImage(image_);
}

void Framebuffer::bind() {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, width_, height_);
}

void Framebuffer::copyTo(unsigned name) const { copyTo(name, 0, 0, width_, height_); }

// The rectangle is in picture coordinates, counted from the top, and lands at the same place in
// the target. It is clipped to this picture; if nothing is left the blit is skipped, but the
// target still ends up bound.
void Framebuffer::copyTo(unsigned name, int x, int y, int width, int height) const {
  const int left = std::max(0, x), top = std::max(0, y);
  const int right = std::min(width_, x + width), bottom = std::min(height_, y + height);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
  // The scissor test would also clip the blit. It stays off afterwards.
  glDisable(GL_SCISSOR_TEST);
  if (right > left && bottom > top) {
    // GL counts rows from the bottom, unless the picture is drawn top row
    // first: the GL rows of the picture's top and bottom edges, in each.
    const detail::GlRenderer* renderer = ctx_.impl().renderer.get();
    const bool targetTopRowFirst = renderer != nullptr && renderer->drawsTopRowFirst(name);
    // Both sides use this picture's height, so the target is taken to be as tall. With height 100,
    // top 10 and bottom 30, the edges are 10 and 30 top row first, 90 and 70 otherwise. When the
    // two sides differ, one pair rises while the other falls, and the blit mirrors the rows.
    const auto edges = [&](bool topRowFirst, int& a, int& b) {
      a = topRowFirst ? top : height_ - top;
      b = topRowFirst ? bottom : height_ - bottom;
    };
    int sa = 0, sb = 0, da = 0, db = 0;
    edges(topRowFirst_, sa, sb);
    edges(targetTopRowFirst, da, db);
    glBlitFramebuffer(left, sa, right, sb, left, da, right, db, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, name);
}

void Framebuffer::bindFramebuffer(unsigned name) { glBindFramebuffer(GL_FRAMEBUFFER, name); }

// Pairs with bindFramebuffer(): read the name before bind(), then pass it back to return to the
// earlier target. The viewport set by bind() is not restored that way.
unsigned Framebuffer::currentBinding() {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return static_cast<unsigned>(bound);
}

}  // namespace vg
