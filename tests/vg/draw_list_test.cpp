// The draw list folds runs of compatible plain draws into one call.

#include <gtest/gtest.h>

#include "platform/vg/draw_list.h"

namespace {

using vg::detail::CallType;
using vg::detail::DrawCall;
using vg::detail::DrawList;
using vg::detail::Shading;

DrawCall plain(int first, int count) {
  DrawCall c;
  c.first = first;
  c.count = count;
  return c;
}

TEST(DrawList, CompatibleNeighboursMerge) {
  struct Case {
    const char* name;
    void (*change)(DrawCall&);
    bool merges;
  };
  const Case cases[] = {
      {"identical settings", [](DrawCall&) {}, true},
      {"other shading", [](DrawCall& c) { c.shading = Shading::Text; }, false},
      {"other image", [](DrawCall& c) {
         c.shading = Shading::Image;
         c.image = 3;
       }, false},
      {"other blend", [](DrawCall& c) { c.blend.dstRgb = vg::Blend::One; }, false},
      {"other scissor", [](DrawCall& c) { c.scissor = {true, 0, 0, 10, 10}; }, false},
      {"not adjacent", [](DrawCall& c) { c.first += 3; }, false},
      {"stencil stroke", [](DrawCall& c) { c.type = CallType::StencilStroke; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.add(plain(0, 6));
    DrawCall next = plain(6, 12);
    c.change(next);
    list.add(next);
    ASSERT_EQ(list.calls().size(), c.merges ? 1u : 2u);
    if (c.merges) {
      EXPECT_EQ(list.calls()[0].count, 18);
    }
  }
}

TEST(DrawList, StencilCallsNeverAbsorbFollowers) {
  DrawList list;
  DrawCall fill = plain(0, 9);
  fill.type = CallType::StencilFill;
  fill.coverFirst = 9;
  fill.coverCount = 6;
  list.add(fill);
  list.add(plain(15, 6));
  EXPECT_EQ(list.calls().size(), 2u);
}

TEST(DrawList, EmptyCallsAreDropped) {
  DrawList list;
  list.add(plain(0, 0));
  EXPECT_TRUE(list.calls().empty());
}

TEST(DrawList, RepeatedPaintsShareOneRecord) {
  DrawList list;
  vg::detail::PaintRecord a, b;
  a.v[8] = 1;
  b.v[8] = 0.5f;
  EXPECT_EQ(list.addRecord(a), 0u);
  EXPECT_EQ(list.addRecord(a), 0u);
  EXPECT_EQ(list.addRecord(b), 1u);
  EXPECT_EQ(list.addRecord(a), 2u) << "only the previous record is compared";
  list.clear();
  EXPECT_TRUE(list.records().empty());
}

}  // namespace
