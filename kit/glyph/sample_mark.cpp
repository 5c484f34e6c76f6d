#include "kit/glyph/sample_mark.h"

#include <array>

namespace kit::glyph {
namespace {

constexpr auto kMove = static_cast<std::uint32_t>(PathKind::MoveTo);
constexpr auto kLine = static_cast<std::uint32_t>(PathKind::LineTo);
constexpr auto kQuad = static_cast<std::uint32_t>(PathKind::QuadTo);
constexpr auto kCubic = static_cast<std::uint32_t>(PathKind::CubicTo);

// The stem, the arm curving into it and the leg bending away.
constexpr std::array<PathOp, 6> kSample{{
    {kMove, 0.30f, 0.12f, 0, 0, 0, 0},
    {kLine, 0.30f, 0.88f, 0, 0, 0, 0},
    {kMove, 0.74f, 0.30f, 0, 0, 0, 0},
    {kCubic, 0.30f, 0.62f, 0.58f, 0.34f, 0.40f, 0.52f},
    {kMove, 0.46f, 0.52f, 0, 0, 0, 0},
    {kQuad, 0.76f, 0.88f, 0.66f, 0.60f, 0, 0},
}};

}  // namespace

Mark sampleMark() { return kSample; }

}  // namespace kit::glyph
