// Mark texts are the same whatever locale the host put the process in.
#include <gtest/gtest.h>

#include "kit/glyph/mark_svg.h"
#include "kit/glyph/svg_pen.h"
#include "tests/values/comma_locale.h"
#include "vexa/tables/mark.h"

namespace {

TEST(GlyphLocale, PathTextKeepsTheFullStopUnderADecimalComma) {
  const std::string before = kit::glyph::markSvg(vexa::mark(), 0xEDB793);
  kit::test::CommaCppLocale cpp;
  kit::test::CommaCLocale c;
  if (!c.ok()) GTEST_SKIP() << "no locale with a decimal comma can be had";
  kit::glyph::SvgPen pen;
  pen.lineTo({1.5f, 1234.25f});
  EXPECT_EQ(pen.text(), "L 1.50 1234.25");
  EXPECT_EQ(kit::glyph::markSvg(vexa::mark(), 0xEDB793), before);
}

}  // namespace
