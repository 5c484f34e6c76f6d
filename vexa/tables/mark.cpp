#include "vexa/tables/mark.h"

#include <array>

namespace vexa {
namespace {

using kit::glyph::PathOp;
constexpr std::uint32_t kMove = 0;
constexpr std::uint32_t kQuad = 2;

// Each sparkle's curves bend towards its centre.
constexpr std::array<PathOp, 10> kMark{{
    {kMove, 0.42f, 0.24f, 0, 0, 0, 0},
    {kQuad, 0.76f, 0.58f, 0.46f, 0.54f, 0, 0},
    {kQuad, 0.42f, 0.92f, 0.46f, 0.62f, 0, 0},
    {kQuad, 0.08f, 0.58f, 0.38f, 0.62f, 0, 0},
    {kQuad, 0.42f, 0.24f, 0.38f, 0.54f, 0, 0},
    {kMove, 0.78f, 0.08f, 0, 0, 0, 0},
    {kQuad, 0.92f, 0.22f, 0.80f, 0.20f, 0, 0},
    {kQuad, 0.78f, 0.36f, 0.80f, 0.24f, 0, 0},
    {kQuad, 0.64f, 0.22f, 0.76f, 0.24f, 0, 0},
    {kQuad, 0.78f, 0.08f, 0.76f, 0.20f, 0, 0},
}};

}  // namespace

kit::glyph::Mark mark() { return kMark; }

}  // namespace vexa
