// The clipping index offers every indexed object whose indexed box meets the query box, once,
// whatever cells they share, and never rules out a broken box.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "game/LaneClipIndex.h"

namespace {

std::set<int> Offered(LaneClipIndex& index, const engine::Bounds& box) {
  std::set<int> ids;
  index.AnyCandidate(box, [&](int id) {
    EXPECT_TRUE(ids.insert(id).second) << "offered twice: " << id;
    return false;
  });
  return ids;
}

TEST(LaneClipIndexTest, OffersTheObjectsWhoseBoxesMeetTheQueryOnly) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  LaneClipIndex index;
  index.Clear(6);
  index.Insert(0, {{0.5f, 0, 0.5f}, {1, 1, 1}});        // same cell as the query, overlapping
  index.Insert(1, {{3.5f, 0, 3.5f}, {0.2f, 1, 0.2f}});  // same 4-unit cell, apart
  index.Insert(2, {{1.0f, 0, 0.5f}, {0.5f, 1, 0.5f}});  // touching the query's face
  index.Insert(3, {{0, 0, 0}, {100, 1, 100}});          // oversize, around everything
  index.Insert(4, {{nan, 0, 0.5f}, {1, 1, 1}});         // broken: left to the exact test
  index.Insert(5, {{0.5f, 0, 0.5f}, {1, 1, 1}});
  index.Remove(5);

  const engine::Bounds query{{0.5f, 0, 0.5f}, {0.5f, 0.5f, 0.5f}};
  EXPECT_EQ(Offered(index, query), (std::set<int>{0, 2, 3, 4}));
  // A broken query box rules nothing out.
  EXPECT_EQ(Offered(index, {{nan, 0, 0}, {1, 1, 1}}).count(1), 1u);

  // Re-inserted elsewhere: found there, not where it was.
  index.Insert(0, {{40, 0, 40}, {1, 1, 1}});
  EXPECT_EQ(Offered(index, query), (std::set<int>{2, 3, 4}));
  EXPECT_EQ(Offered(index, {{40, 0, 40}, {0.5f, 0.5f, 0.5f}}), (std::set<int>{0, 3}));
}

}  // namespace
