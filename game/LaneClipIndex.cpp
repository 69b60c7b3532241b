/*
 * Files boxes by id in a hashed grid of cells on the x-z plane; height plays no part in the choice
 * of cell. Clear must come first, as it sets how many ids are accepted. Insert then adds an entry
 * to the chain of each cell a box covers. Moving or removing an id leaves its old entries in
 * place: they go stale because their version no longer matches live_.
 */
#include "game/LaneClipIndex.h"

#include <cmath>
#include <limits>

void LaneClipIndex::Clear(std::size_t idCount) {
  // The count stays a power of two: 20 ids ask for 80 buckets and get 128.
  std::size_t buckets = 64;
  while (buckets < idCount * 4) buckets <<= 1;
  heads_.assign(buckets, -1);
  entries_.clear();
  // Room for as many entries as the index takes before it asks for a rebuild.
  entries_.reserve(4 * idCount + 256);
  live_.assign(idCount, 0);
  seen_.assign(idCount, 0);
  boxes_.assign(idCount, engine::Bounds{});
  finite_.assign(idCount, 0);
  oversize_.clear();
  query_ = 0;
}

LaneClipIndex::CellRange LaneClipIndex::Range(const engine::Bounds& b) const {
  auto cellOf = [this](float v) {
    const double c = std::floor(static_cast<double>(v) / cell_);
    // Far-off or broken coordinates land in the outermost cells rather than overflowing.
    constexpr double lim = 1.0e9;
    return static_cast<std::int64_t>(std::isnan(c) ? 0.0 : std::fmax(-lim, std::fmin(lim, c)));
  };
  const engine::Vector3 lo = b.min(), hi = b.max();
  return {cellOf(lo.x), cellOf(hi.x), cellOf(lo.z), cellOf(hi.z)};
}

void LaneClipIndex::Insert(int id, const engine::Bounds& bounds) {
  if (id < 0 || static_cast<std::size_t>(id) >= live_.size()) return;
  // 0 marks an id as not live, so the counter skips it when it wraps.
  if (++version_ == 0) version_ = 1;
  live_[static_cast<std::size_t>(id)] = version_;
  boxes_[static_cast<std::size_t>(id)] = bounds;
  const bool finite = Finite(bounds);
  finite_[static_cast<std::size_t>(id)] = finite ? 1 : 0;
  const CellRange r = Range(bounds);
  // A box over too many cells would flood the grid with entries, so it goes on a separate list.
  if (r.count() > kMaxCells || heads_.empty()) {
    oversize_.push_back(id);
    return;
  }
  for (std::int64_t x = r.x0; x <= r.x1; ++x) {
    for (std::int64_t z = r.z0; z <= r.z1; ++z) {
      const std::int64_t key = Key(x, z);
      std::size_t b = Bucket(key);
      // The entry links to the bucket's former head and then becomes the head; -1 ends the chain.
      entries_.push_back({key, id, version_, heads_[b], finite, bounds});
      heads_[b] = static_cast<int>(entries_.size() - 1);
    }
  }
}

void LaneClipIndex::Remove(int id) {
  if (id >= 0 && static_cast<std::size_t>(id) < live_.size()) live_[static_cast<std::size_t>(id)] = 0;
}

bool LaneClipIndex::Finite(const engine::Bounds& b) {
  const engine::Vector3 lo = b.min(), hi = b.max();
  return std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z) && std::isfinite(hi.x) &&
         std::isfinite(hi.y) && std::isfinite(hi.z);
}
