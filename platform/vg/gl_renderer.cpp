#include "platform/vg/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gl/gl.h"

namespace vg::detail {
namespace {

// Pixels to clip space. The paint record is read per vertex and handed on
// flat, so fragments only evaluate their own shading; programs that use no
// more than the inner colour read only that texel (vertex work is a large
// share of a frame on a software rasteriser).
const char* const kVertexHead = "#version 330 core\n";
const char* const kVertexShader = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aTex;
layout(location = 2) in vec4 aCov;
layout(location = 3) in uint aRecord;
uniform vec2 uView;
uniform samplerBuffer uRecords;
noperspective out vec2 vPaint;
noperspective out vec2 vTex;
noperspective out vec4 vCov;
flat out vec4 vInner;
flat out vec4 vOuter;
flat out vec4 vGrad;
void main() {
  int base = int(aRecord) * 5;
  vInner = texelFetch(uRecords, base + 2);
#ifdef FULL_PAINT
  vec4 m0 = texelFetch(uRecords, base);
  vec4 m1 = texelFetch(uRecords, base + 1);
  vOuter = texelFetch(uRecords, base + 3);
  vGrad = texelFetch(uRecords, base + 4);
  vPaint = vec2(m0.x * aPos.x + m0.z * aPos.y + m1.x, m0.y * aPos.x + m0.w * aPos.y + m1.y);
#else
  vOuter = vInner;
  vGrad = vec4(0.0);
  vPaint = vec2(0.0);
#endif
  vTex = aTex;
  vCov = aCov;
  gl_Position = vec4(2.0 * aPos.x / uView.x - 1.0, 1.0 - 2.0 * aPos.y / uView.y, 0.0, 1.0);
}
)";

const char* const kFragmentHead = R"(#version 330 core
noperspective in vec2 vPaint;
noperspective in vec2 vTex;
noperspective in vec4 vCov;
flat in vec4 vInner;
flat in vec4 vOuter;
flat in vec4 vGrad;
uniform sampler2D uTex;
out vec4 outColor;
float coverage() {
  float c = clamp(vCov.x - abs(vCov.y), 0.0, 1.0) * clamp(vCov.z - abs(vCov.w), 0.0, 1.0);
#ifdef INTERIOR_ONLY
  // A stroke's first pass keeps only fully covered pixels.
  if (c < 1.0 - 1.0 / 512.0) discard;
#endif
  return c;
}
)";

const char* const kSolidBody = R"(
void main() { outColor = vInner * coverage(); }
)";

const char* const kGradientBody = R"(
void main() {
  float c = coverage();
  float t = clamp((vGrad.z * length(vPaint) + vGrad.w * vPaint.x - vGrad.x) * vGrad.y, 0.0, 1.0);
  outColor = mix(vInner, vOuter, t) * c;
}
)";

const char* const kImageBody = R"(
void main() {
  float c = coverage();
  outColor = texture(uTex, vPaint) * vInner * c;
}
)";

const char* const kTextBody = R"(
void main() {
  float a = texture(uTex, vTex / vec2(textureSize(uTex, 0))).r;
  outColor = vInner * a;
}
)";

const char* const kStencilBody = R"(
void main() { outColor = vec4(0.0); }
)";

unsigned compile(GLenum type, const char* head, const char* defines, const char* body) {
  const GLuint s = glCreateShader(type);
  const char* parts[3] = {head, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok == 0) {
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLenum factor(Blend b) {
  switch (b) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::DstColor: return GL_DST_COLOR;
    case Blend::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DstAlpha: return GL_DST_ALPHA;
    case Blend::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
  }
  return GL_ONE;
}

}  // namespace

std::unique_ptr<GlRenderer> GlRenderer::create() {
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  if (!r->init()) return nullptr;
  return r;
}

bool GlRenderer::init() {
  while (glGetError() != GL_NO_ERROR) {
  }
  const GLuint vsLight = compile(GL_VERTEX_SHADER, kVertexHead, "", kVertexShader);
  const GLuint vsFull = compile(GL_VERTEX_SHADER, kVertexHead, "#define FULL_PAINT\n", kVertexShader);
  if (vsLight == 0 || vsFull == 0) {
    if (vsLight != 0) glDeleteShader(vsLight);
    if (vsFull != 0) glDeleteShader(vsFull);
    return false;
  }
  // Programs that may discard lose early stencil rejection on software
  // rasterisers, so only the strokes' interior pass gets the discarding
  // variants.
  const char* bodies[kProgramCount] = {kSolidBody, kGradientBody, kImageBody, kTextBody,
                                       kStencilBody, kSolidBody, kGradientBody, kImageBody};
  bool ok = true;
  for (int i = 0; i < kProgramCount && ok; ++i) {
    const bool interior = i >= kInteriorOffset;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentHead, interior ? "#define INTERIOR_ONLY\n" : "",
                              bodies[i]);
    const int shading = interior ? i - kInteriorOffset : i;
    const GLuint vs = (shading == kGradient || shading == kImage) ? vsFull : vsLight;
    if (fs == 0) {
      ok = false;
      break;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &linked);
    programs_[i].id = p;
    if (linked == 0) {
      ok = false;
      break;
    }
    glUseProgram(p);
    programs_[i].view = glGetUniformLocation(p, "uView");
    glUniform1i(glGetUniformLocation(p, "uTex"), 0);
    glUniform1i(glGetUniformLocation(p, "uRecords"), 1);
  }
  glDeleteShader(vsLight);
  glDeleteShader(vsFull);
  glUseProgram(0);
  if (!ok) return false;

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ebo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);  // part of the vertex array's state
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, e0)));
  glEnableVertexAttribArray(3);
  glVertexAttribIPointer(3, 1, GL_UNSIGNED_INT, stride, reinterpret_cast<void*>(offsetof(Vertex, record)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  glGenBuffers(1, &recordBuffer_);
  glGenTextures(1, &recordTexture_);
  glBindBuffer(GL_TEXTURE_BUFFER, recordBuffer_);
  glBufferData(GL_TEXTURE_BUFFER, 16 * sizeof(float) * kRecordTexels, nullptr, GL_STREAM_DRAW);
  glBindTexture(GL_TEXTURE_BUFFER, recordTexture_);
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, recordBuffer_);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);

  glGenTextures(1, &atlasTexture_);
#if !defined(_WIN32)
  // Where the driver can move GL's window origin to the top (GL 4.5, or
  // the extension); the Windows loader does not look for it.
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  for (GLint i = 0; i < extensions && !clipControl_; ++i) {
    const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    clipControl_ = name != nullptr && std::strcmp(name, "GL_ARB_clip_control") == 0;
  }
#endif
  return glGetError() == GL_NO_ERROR;
}

GlRenderer::~GlRenderer() {
  for (ProgramInfo& p : programs_) {
    if (p.id != 0) glDeleteProgram(p.id);
  }
  if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
  if (ebo_ != 0) glDeleteBuffers(1, &ebo_);
  if (vao_ != 0) glDeleteVertexArrays(1, &vao_);
  if (recordTexture_ != 0) glDeleteTextures(1, &recordTexture_);
  if (recordBuffer_ != 0) glDeleteBuffers(1, &recordBuffer_);
  if (atlasTexture_ != 0) glDeleteTextures(1, &atlasTexture_);
}

unsigned GlRenderer::createTexture(int w, int h, int flags, const unsigned char* rgba) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  const GLint filter = (flags & kImageNearest) != 0 ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  std::vector<unsigned char> blank;
  if (rgba == nullptr) {
    blank.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
    rgba = blank.data();
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  if (rgba == blank.data()) {
    // A blank image (a framebuffer's) may take the channel order the
    // window's pixels usually have, so that copies between them need no
    // conversion: drivers pick that order for an unsized format given
    // bytes in it. Unsized formats may store fewer bits, so the sizes are
    // checked and anything short of 8 bits a channel is made anew.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, rgba);
    bool eightBits = true;
    for (const GLenum channel : {GL_TEXTURE_RED_SIZE, GL_TEXTURE_GREEN_SIZE, GL_TEXTURE_BLUE_SIZE, GL_TEXTURE_ALPHA_SIZE}) {
      GLint bits = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, channel, &bits);
      eightBits = eightBits && bits == 8;
    }
    if (!eightBits) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &t);
    return 0;
  }
  return t;
}

void GlRenderer::updateTexture(unsigned texture, int w, int h, const unsigned char* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GlRenderer::deleteTexture(unsigned texture) {
  const GLuint t = texture;
  if (t != 0) glDeleteTextures(1, &t);
}

void GlRenderer::setClipOrigin(bool top) {
#if defined(_WIN32)
  (void)top;
#else
  glClipControl(top ? GL_UPPER_LEFT : GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
#endif
}

void GlRenderer::drawTopRowFirst(unsigned framebuffer, bool on) {
  std::erase(topRowFirst_, framebuffer);
  if (on) topRowFirst_.push_back(framebuffer);
}

bool GlRenderer::drawsTopRowFirst(unsigned framebuffer) const {
  return std::find(topRowFirst_.begin(), topRowFirst_.end(), framebuffer) != topRowFirst_.end();
}

void GlRenderer::uploadAtlas(GlyphAtlas& atlas) {
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (atlas.resized() || atlasWidth_ != atlas.width() || atlasHeight_ != atlas.height()) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.width(), atlas.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels());
    atlasWidth_ = atlas.width();
    atlasHeight_ = atlas.height();
  } else if (atlas.dirtyBottom() > atlas.dirtyTop()) {
    const int top = atlas.dirtyTop();
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.width(), atlas.dirtyBottom() - top, GL_RED,
                    GL_UNSIGNED_BYTE, atlas.pixels() + static_cast<std::size_t>(top) * static_cast<std::size_t>(atlas.width()));
  }
  atlas.markClean();
}

int GlRenderer::render(const DrawList& list, const std::vector<ImageInfo>& images, GlyphAtlas& atlas,
                       float width, float height) {
  const std::vector<DrawCall>& calls = list.calls();
  if (calls.empty()) return 0;
  uploadAtlas(atlas);

  // Vertices and records for the whole frame in one upload each; the
  // buffers only grow, and are orphaned every frame.
  const std::vector<Vertex>& verts = list.vertices();
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const std::size_t vbytes = verts.size() * sizeof(Vertex);
  if (vbytes > vboCapacity_) vboCapacity_ = vbytes + vbytes / 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
  const std::vector<std::uint32_t>& idx = list.indices();
  const std::size_t ibytes = idx.size() * sizeof(std::uint32_t);
  if (ibytes > eboCapacity_) eboCapacity_ = ibytes + ibytes / 2;
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(eboCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), idx.data());

  const std::vector<PaintRecord>& recs = list.records();
  glBindBuffer(GL_TEXTURE_BUFFER, recordBuffer_);
  const std::size_t rbytes = recs.size() * sizeof(PaintRecord);
  if (rbytes > recordCapacity_) recordCapacity_ = rbytes + rbytes / 2;
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(recordCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(rbytes), recs.data());
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, recordTexture_);
  glActiveTexture(GL_TEXTURE0);

  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);

  // Drawn top row first, GL's window origin moves to the top: the picture
  // lies in memory as the window's does and is rasterised by the same
  // rules, and scissors count rows from the top.
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const bool topRowFirst = drawsTopRowFirst(static_cast<unsigned>(bound));
  if (topRowFirst) setClipOrigin(true);
  const auto glRow = [&](int top, int rows) { return topRowFirst ? top : static_cast<int>(height) - top - rows; };
  for (ProgramInfo& p : programs_) {
    glUseProgram(p.id);
    glUniform2f(p.view, width, height);
  }

  int drawCalls = 0;
  int current = -1;
  auto use = [&](int program) {
    if (current != program) {
      glUseProgram(programs_[program].id);
      current = program;
    }
  };
  auto draw = [&](int first, int count) {
    if (count <= 0) return;
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    ++drawCalls;
  };

  ScissorBox scissor;
  bool scissorSet = false;
  auto applyScissor = [&] {
    if (scissor.enabled) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(scissor.x, glRow(scissor.y, scissor.h), scissor.w > 0 ? scissor.w : 0, scissor.h > 0 ? scissor.h : 0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
  };
  // The stencil's content is unknown until we clear it once. Strokes then
  // mark their pixels with ids of their own (so no stroke needs a pass to
  // clean up after itself); a fill needs zero under it, so it clears the
  // box it covers first when strokes have marked anything since the last
  // whole clear. A stencil that shares its words with a depth buffer is
  // cleared with the depth as one plain fill; cleared alone, every word is
  // read and written back. Nothing here tests depth.
  bool stencilKnown = false, stencilZero = false;
  int nextStrokeId = 1;
  auto clearStencil = [&] {
    glDisable(GL_SCISSOR_TEST);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyScissor();
    stencilKnown = stencilZero = true;
    nextStrokeId = 1;
  };
  // Zero under a fill: the pixels of its covering quad (the bounds of its
  // outline and fringe), within its scissor. A cover in several boxes
  // zeroes just those, drawn into the stencil alone.
  auto clearStencilUnder = [&](const DrawCall& call) {
    if (call.coverCount > 6) {
      glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
      use(kStencilOnly);
      glEnable(GL_STENCIL_TEST);
      glStencilMask(0xFF);
      glStencilFunc(GL_ALWAYS, 0, 0xFF);
      glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
      draw(call.coverFirst, call.coverCount);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      return;
    }
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = call.coverFirst; i < call.coverFirst + call.coverCount; ++i) {
      const Vertex& v = verts[idx[static_cast<std::size_t>(i)]];
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
    }
    // A pixel is drawn when its centre is inside; one more on every side
    // leaves no doubt.
    int left = static_cast<int>(std::floor(x0)) - 1, top = static_cast<int>(std::floor(y0)) - 1;
    int right = static_cast<int>(std::ceil(x1)) + 1, bottom = static_cast<int>(std::ceil(y1)) + 1;
    if (call.scissor.enabled) {
      left = std::max(left, call.scissor.x);
      top = std::max(top, call.scissor.y);
      right = std::min(right, call.scissor.x + call.scissor.w);
      bottom = std::min(bottom, call.scissor.y + call.scissor.h);
    }
    if (right <= left || bottom <= top) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(left, glRow(top, bottom - top), right - left, bottom - top);
    glStencilMask(0xFF);
    glDepthMask(GL_TRUE);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    applyScissor();
  };
  BlendState blend;
  bool blendSet = false;
  unsigned boundTexture = ~0u;
  for (const DrawCall& call : calls) {
    if (!scissorSet || call.scissor != scissor) {
      scissor = call.scissor;
      scissorSet = true;
      applyScissor();
    }
    if (!blendSet || !(call.blend == blend)) {
      blend = call.blend;
      blendSet = true;
      glBlendFuncSeparate(factor(blend.srcRgb), factor(blend.dstRgb), factor(blend.srcAlpha),
                          factor(blend.dstAlpha));
    }
    unsigned texture = 0;
    if (call.shading == Shading::Text) {
      texture = atlasTexture_;
    } else if (call.shading == Shading::Image && call.image > 0 &&
               static_cast<std::size_t>(call.image) <= images.size()) {
      texture = images[static_cast<std::size_t>(call.image - 1)].texture;
    }
    if (texture != boundTexture) {
      glBindTexture(GL_TEXTURE_2D, texture);
      boundTexture = texture;
    }
    const int shading = static_cast<int>(call.shading);
    switch (call.type) {
      case CallType::Triangles:
        use(shading);
        draw(call.first, call.count);
        break;
      case CallType::StencilFill:
        if (!stencilKnown)
          clearStencil();
        else if (!stencilZero)
          clearStencilUnder(call);
        glEnable(GL_STENCIL_TEST);
        // Count windings: front faces up, back faces down, in the low bits.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        use(kStencilOnly);
        glStencilMask(0x7F);
        glStencilFunc(GL_ALWAYS, 0, 0xFF);
        glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_INCR_WRAP);
        glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_DECR_WRAP);
        draw(call.first, call.count);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        use(shading);
        if (call.fringeCount > 0) {
          // The fringe only where nothing was counted, each pixel once: the
          // top bit marks pixels it has drawn.
          glStencilMask(0x80);
          glStencilFunc(GL_EQUAL, 0, 0xFF);
          glStencilOp(GL_KEEP, GL_KEEP, GL_INVERT);
          draw(call.fringeFirst, call.fringeCount);
        }
        // Cover what was counted and leave the stencil clear behind.
        glStencilMask(0xFF);
        glStencilFunc(GL_NOTEQUAL, 0, 0x7F);
        glStencilOp(GL_ZERO, GL_ZERO, GL_ZERO);
        draw(call.coverFirst, call.coverCount);
        glDisable(GL_STENCIL_TEST);
        break;
      case CallType::InteriorThenFringe: {
        // Ids as for strokes: the interior marks its pixels, and the fringe
        // takes only unmarked ones, marking them as it goes.
        if (!stencilKnown || nextStrokeId > 0xFF) clearStencil();
        const int id = nextStrokeId++;
        stencilZero = false;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        use(shading);
        glStencilFunc(GL_ALWAYS, id, 0xFF);
        draw(call.first, call.count);
        glStencilFunc(GL_NOTEQUAL, id, 0xFF);
        draw(call.fringeFirst, call.fringeCount);
        glDisable(GL_STENCIL_TEST);
        break;
      }
      case CallType::StencilStroke: {
        if (!stencilKnown || nextStrokeId > 0xFF) clearStencil();
        const int id = nextStrokeId++;
        stencilZero = false;
        glEnable(GL_STENCIL_TEST);
        glStencilMask(0xFF);
        glStencilFunc(GL_NOTEQUAL, id, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        // Fully covered pixels first, so that overlapping edges cannot claim
        // them with partial coverage; then the edges.
        use(shading + kInteriorOffset);
        draw(call.first, call.count);
        use(shading);
        draw(call.first, call.count);
        glDisable(GL_STENCIL_TEST);
        break;
      }
    }
  }

  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  if (topRowFirst) setClipOrigin(false);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
  return drawCalls;
}

}  // namespace vg::detail
