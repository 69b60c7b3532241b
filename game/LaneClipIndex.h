#pragma once
// A uniform grid over the road plane (x, z) that finds the pooled objects whose bounds may
// meet a box, so a placement's clipping test looks at its neighbours instead of the whole
// pool. Every object whose bounds intersect the query box shares a cell with it, so the exact
// test run on the candidates gives the same answer as a pass over the pool.

#include <cstdint>
#include <vector>

#include "engine/physics/Bounds.h"

class LaneClipIndex {
 public:
  explicit LaneClipIndex(float cellSize = 4.0f) : cell_(cellSize) {}

  // Empties the index for ids 0..idCount-1.
  void Clear(std::size_t idCount);
  // The bounds must hold the object's own bounds until it is inserted again or removed: a
  // query offers only the objects whose indexed bounds meet its box.
  void Insert(int id, const engine::Bounds& bounds);
  void Remove(int id);
  // Removed and re-inserted objects leave dead entries behind; true when a rebuild would pay.
  bool NeedsCompaction() const { return entries_.size() > 4 * live_.size() + 256; }
  bool Contains(int id) const {
    return id >= 0 && static_cast<std::size_t>(id) < live_.size() && live_[static_cast<std::size_t>(id)] != 0;
  }

  // Calls test(id) once for each indexed object that may meet the box, until it returns true.
  template <class Test>
  bool AnyCandidate(const engine::Bounds& box, Test&& test);

 private:
  // An entry carries its object's indexed box, so a neighbour in the cell whose box misses
  // the query is ruled out from the entry alone, without reading the per-object arrays, which
  // for a large pool lie far apart in memory.
  struct Entry {
    std::int64_t key;
    int id;
    std::uint32_t version;
    int next;
    bool finite;
    engine::Bounds box;
  };
  struct CellRange {
    std::int64_t x0, x1, z0, z1;
    std::int64_t count() const { return (x1 - x0 + 1) * (z1 - z0 + 1); }
  };
  static constexpr std::int64_t kMaxCells = 16;  // larger boxes go to the oversize list

  CellRange Range(const engine::Bounds& b) const;
  static std::int64_t Key(std::int64_t x, std::int64_t z) { return (x << 32) ^ (z & 0xffffffff); }
  std::size_t Bucket(std::int64_t key) const {
    std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (heads_.size() - 1);
  }
  // Whether an indexed object's box, which holds its current bounds, may meet the query box.
  // Broken (non-finite) boxes are never ruled out here: the exact test decides for them.
  bool MayMeet(int id, const engine::Bounds& box, bool boxFinite) const {
    const std::size_t i = static_cast<std::size_t>(id);
    return !boxFinite || !finite_[i] || boxes_[i].Intersects(box);
  }
  static bool Finite(const engine::Bounds& b);
  bool Seen(int id) {
    auto& s = seen_[static_cast<std::size_t>(id)];
    if (s == query_) return true;
    s = query_;
    return false;
  }

  float cell_;
  std::vector<int> heads_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> live_;    // per id: version of its entries, 0 when absent
  std::vector<std::uint32_t> seen_;    // per id: last query that offered it
  std::vector<engine::Bounds> boxes_;  // per id: the box it was indexed under
  std::vector<char> finite_;
  std::vector<int> oversize_;
  std::uint32_t version_ = 0;
  std::uint32_t query_ = 0;
};

template <class Test>
bool LaneClipIndex::AnyCandidate(const engine::Bounds& box, Test&& test) {
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0u);
    query_ = 1;
  }
  const bool finite = Finite(box);
  for (int id : oversize_) {
    if (Contains(id) && !Seen(id) && MayMeet(id, box, finite) && test(id)) return true;
  }
  const CellRange r = Range(box);
  if (r.count() > kMaxCells * kMaxCells || heads_.empty()) {
    for (std::size_t id = 0; id < live_.size(); ++id) {
      const int i = static_cast<int>(id);
      if (live_[id] && !Seen(i) && MayMeet(i, box, finite) && test(i)) return true;
    }
    return false;
  }
  for (std::int64_t x = r.x0; x <= r.x1; ++x) {
    for (std::int64_t z = r.z0; z <= r.z1; ++z) {
      const std::int64_t key = Key(x, z);
      for (int e = heads_[Bucket(key)]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next) {
        const Entry& en = entries_[static_cast<std::size_t>(e)];
        if (en.key != key) continue;
        // A box test that fails holds for every entry of that indexing, so leaving the object
        // unmarked as seen changes nothing.
        if (finite && en.finite && !en.box.Intersects(box)) continue;
        if (live_[static_cast<std::size_t>(en.id)] != en.version || Seen(en.id)) continue;
        if (test(en.id)) return true;
      }
    }
  }
  return false;
}
