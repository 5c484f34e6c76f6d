// Fonts and text of a Context: registration, settings, measuring, drawing
// single lines and wrapped text boxes.

#include <algorithm>
#include <cmath>

#include "platform/vg/affine.h"
#include "platform/vg/context_impl.h"

namespace vg {
namespace {

float alignShift(int align, float width) {
  if ((align & kAlignCenter) != 0) return -width * 0.5f;
  if ((align & kAlignRight) != 0) return -width;
  return 0;
}

// Baseline position relative to the y the caller gave.
float baselineShift(int align, const detail::VerticalMetrics& m, float size) {
  if ((align & kAlignTop) != 0) return m.ascender * size;
  if ((align & kAlignMiddle) != 0) return (m.ascender + m.descender) * 0.5f * size;
  if ((align & kAlignBottom) != 0) return m.descender * size;
  return 0;
}

}  // namespace

int Context::createFontMem(std::string_view name, const unsigned char* data, std::size_t size) {
  return impl_->fonts.add(name, data, size);
}

int Context::findFont(std::string_view name) const { return impl_->fonts.find(name); }

bool Context::addFallbackFont(int base, int fallback) { return impl_->fonts.addFallback(base, fallback); }

bool Context::addFallbackFont(std::string_view base, std::string_view fallback) {
  return impl_->fonts.addFallback(impl_->fonts.find(base), impl_->fonts.find(fallback));
}

void Context::fontFace(std::string_view name) {
  const int id = impl_->fonts.find(name);
  if (id >= 0) impl_->state().font = id;
}

void Context::fontFaceId(int font) {
  if (impl_->fonts.valid(font)) impl_->state().font = font;
}

void Context::fontSize(float size) { impl_->state().fontSize = std::max(0.0f, size); }
void Context::letterSpacing(float spacing) { impl_->state().spacing = spacing; }
void Context::lineHeight(float factor) { impl_->state().lineHeight = factor; }
void Context::textAlign(int align) { impl_->state().align = align; }

namespace {

// The face in use: the one set, else the first font created.
detail::TextStyle styleOf(const ContextImpl& c) {
  const DrawState& s = c.state();
  detail::TextStyle t;
  t.font = s.font >= 0 ? s.font : (c.fonts.count() > 0 ? 0 : -1);
  t.size = s.fontSize;
  t.spacing = s.spacing;
  return t;
}

}  // namespace

void ContextImpl::emitText(float x, float y) {
  const DrawState& st = state();
  const detail::TextStyle style = styleOf(*this);
  const Transform xf = toPixels();
  const float pixelSize = style.size * ratio * detail::averageScale(st.xform);
  if (!(pixelSize >= 0.5f) || placed.empty()) return;

  // Text takes the fill colour; gradients and patterns do not apply.
  const Paint paint = Paint::solid(st.fill.inner);
  std::uint32_t rec = record(paint, 1.0f);
  detail::Mesh mesh = list.mesh();
  int first = mesh.indexCount();
  std::size_t firstVertex = list.vertices().size();
  auto addCall = [&] {
    detail::DrawCall call;
    call.shading = detail::Shading::Text;
    call.blend = st.blend;
    call.scissor = st.scissor;
    call.first = first;
    call.count = mesh.indexCount() - first;
    noteDrawn(firstVertex, call.scissor);
    list.add(call);
  };

  for (const detail::PlacedGlyph& g : placed) {
    const detail::Vec2 pen = detail::apply(xf, {x + g.x, y});
    if (!std::isfinite(pen.x) || !std::isfinite(pen.y)) continue;
    // Baselines sit on whole pixels; across, a quarter pixel is resolved.
    const float baseline = std::round(pen.y);
    float whole = std::floor(pen.x);
    int sub = static_cast<int>(std::lround((pen.x - whole) * detail::GlyphCache::kSubpixelSteps));
    if (sub >= detail::GlyphCache::kSubpixelSteps) {
      sub = 0;
      whole += 1;
    }
    const detail::GlyphSlot* slot = glyphs.get(fonts, g.ref.font, g.ref.glyph, pixelSize, sub);
    if (slot == nullptr) {
      // The atlas is full: draw everything so far with the glyphs it holds,
      // then start it afresh.
      addCall();
      flush();
      frameSentEarly = true;
      glyphs.clear();
      rec = record(paint, 1.0f);
      first = mesh.indexCount();
      firstVertex = list.vertices().size();
      slot = glyphs.get(fonts, g.ref.font, g.ref.glyph, pixelSize, sub);
      if (slot == nullptr) continue;
    }
    if (slot->w == 0) continue;
    const float x0 = whole + static_cast<float>(slot->left), y0 = baseline + static_cast<float>(slot->top);
    const float x1 = x0 + static_cast<float>(slot->w), y1 = y0 + static_cast<float>(slot->h);
    const float u0 = static_cast<float>(slot->x), v0 = static_cast<float>(slot->y);
    const float u1 = u0 + static_cast<float>(slot->w), v1 = v0 + static_cast<float>(slot->h);
    const std::uint32_t a = mesh.add({x0, y0, u0, v0, 1, 0, 1, 0, rec});
    const std::uint32_t b = mesh.add({x1, y0, u1, v0, 1, 0, 1, 0, rec});
    const std::uint32_t c = mesh.add({x1, y1, u1, v1, 1, 0, 1, 0, rec});
    const std::uint32_t d = mesh.add({x0, y1, u0, v1, 1, 0, 1, 0, rec});
    mesh.triangle(a, b, c);
    mesh.triangle(a, c, d);
  }
  addCall();
}

float Context::text(float x, float y, std::string_view s) {
  ContextImpl& c = *impl_;
  const detail::TextStyle style = styleOf(c);
  if (style.font < 0) return x;
  const float advance = detail::shapeLine(c.fonts, style, s, &c.placed);
  const int align = c.state().align;
  const float x0 = x + alignShift(align, advance);
  const float baseline = y + baselineShift(align, c.fonts.metrics(style.font), style.size);
  c.emitText(x0, baseline);
  return x0 + advance;
}

float Context::textBounds(float x, float y, std::string_view s, Bounds* bounds) {
  ContextImpl& c = *impl_;
  const detail::TextStyle style = styleOf(c);
  if (style.font < 0) {
    if (bounds != nullptr) *bounds = {x, y, x, y};
    return 0;
  }
  const float advance = detail::shapeLine(c.fonts, style, s, nullptr);
  if (bounds != nullptr) {
    const int align = c.state().align;
    const detail::VerticalMetrics m = c.fonts.metrics(style.font);
    const float x0 = x + alignShift(align, advance);
    const float baseline = y + baselineShift(align, m, style.size);
    *bounds = {x0, baseline - m.ascender * style.size, x0 + advance, baseline - m.descender * style.size};
  }
  return advance;
}

namespace {

float rowShift(int align, float breakWidth, float width) {
  if ((align & kAlignCenter) != 0) return (breakWidth - width) * 0.5f;
  if ((align & kAlignRight) != 0) return breakWidth - width;
  return 0;
}

float rowDistance(const detail::VerticalMetrics& m, float size, float factor) {
  return (m.ascender - m.descender + m.lineGap) * size * factor;
}

}  // namespace

void Context::textBox(float x, float y, float breakWidth, std::string_view s) {
  ContextImpl& c = *impl_;
  const detail::TextStyle style = styleOf(c);
  if (style.font < 0) return;
  detail::breakRows(c.fonts, style, s, breakWidth, c.rows);
  const int align = c.state().align;
  const detail::VerticalMetrics m = c.fonts.metrics(style.font);
  const float step = rowDistance(m, style.size, c.state().lineHeight);
  float baseline = y + baselineShift(align, m, style.size);
  for (const detail::TextRow& row : c.rows) {
    const std::string_view text = s.substr(row.begin, row.end - row.begin);
    detail::shapeLine(c.fonts, style, text, &c.placed);
    c.emitText(x + rowShift(align, breakWidth, row.width), baseline);
    baseline += step;
  }
}

Bounds Context::textBoxBounds(float x, float y, float breakWidth, std::string_view s) {
  ContextImpl& c = *impl_;
  const detail::TextStyle style = styleOf(c);
  if (style.font < 0) return {x, y, x, y};
  detail::breakRows(c.fonts, style, s, breakWidth, c.rows);
  if (c.rows.empty()) return {x, y, x, y};
  const int align = c.state().align;
  const detail::VerticalMetrics m = c.fonts.metrics(style.font);
  const float step = rowDistance(m, style.size, c.state().lineHeight);
  const float baseline = y + baselineShift(align, m, style.size);
  Bounds b{1e30f, baseline - m.ascender * style.size, -1e30f, 0};
  for (const detail::TextRow& row : c.rows) {
    const float rx = x + rowShift(align, breakWidth, row.width);
    b.minX = std::min(b.minX, rx);
    b.maxX = std::max(b.maxX, rx + row.width);
  }
  b.maxY = baseline + step * static_cast<float>(c.rows.size() - 1) - m.descender * style.size;
  return b;
}

void Context::textMetrics(float* ascender, float* descender, float* lineHeight) {
  const ContextImpl& c = *impl_;
  const detail::TextStyle style = styleOf(c);
  detail::VerticalMetrics m;
  if (style.font >= 0) m = c.fonts.metrics(style.font);
  if (ascender != nullptr) *ascender = m.ascender * style.size;
  if (descender != nullptr) *descender = m.descender * style.size;
  if (lineHeight != nullptr) *lineHeight = rowDistance(m, style.size, c.state().lineHeight);
}

}  // namespace vg
