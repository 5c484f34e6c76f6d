#pragma once
// The coverage the fragment shader would compute at a point, from the
// triangles alone: the tessellators' anti-aliasing can be checked without
// a GPU. Where triangles overlap the highest coverage counts.

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "platform/vg/vertex.h"

namespace vgtest {

// first and count are a range of idx, three indices a triangle.
inline float coverageAt(const std::vector<vg::detail::Vertex>& v, const std::vector<std::uint32_t>& idx,
                        int first, int count, float x, float y) {
  float best = 0;
  for (int i = first; i + 2 < first + count; i += 3) {
    const auto& a = v[idx[static_cast<std::size_t>(i)]];
    const auto& b = v[idx[static_cast<std::size_t>(i + 1)]];
    const auto& c = v[idx[static_cast<std::size_t>(i + 2)]];
    const float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::abs(det) < 1e-9f) continue;
    const float l0 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
    const float l1 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
    const float l2 = 1 - l0 - l1;
    const float eps = -1e-5f;
    if (l0 < eps || l1 < eps || l2 < eps) continue;
    auto lerp = [&](float pa, float pb, float pc) { return pa * l0 + pb * l1 + pc * l2; };
    const float e0 = lerp(a.e0, b.e0, c.e0), d0 = lerp(a.d0, b.d0, c.d0);
    const float e1 = lerp(a.e1, b.e1, c.e1), d1 = lerp(a.d1, b.d1, c.d1);
    const float cov = std::clamp(e0 - std::abs(d0), 0.0f, 1.0f) * std::clamp(e1 - std::abs(d1), 0.0f, 1.0f);
    best = std::max(best, cov);
  }
  return best;
}

}  // namespace vgtest
