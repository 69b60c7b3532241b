#pragma once
// The type test behind GetComponent: dynamic_cast<T*> on a component, with the answer kept by
// the component's dynamic type. A dynamic_cast that misses walks T's class tree and, with the
// platform's type-name comparison, compares names at each step; activating an object asks
// every component of it for several types (the physics world looks up the bodies beside each
// volume and the volumes beside each body), so the walk alone would be a quarter of a frame
// that wakes a pool. What the cast answers for one dynamic type never changes: it is worked out
// once per pair of types. Main thread only, like the rest of the engine.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"

namespace engine::detail {

// Dynamic types (by the address of their type_info) known to be, or not to be, a T. Two
// type_info objects for one type (one per shared library) are simply two entries.
class CastMemo {
 public:
  // 1 when the type is a T, 0 when not, -1 when not yet known.
  int Find(const std::type_info* type) const {
    if (slots_.empty()) return -1;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (s.type == type) return s.isT ? 1 : 0;
      if (!s.type) return -1;
    }
  }

  void Add(const std::type_info* type, bool isT) {
    // At most half full, so a probe always meets an empty slot.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    Put(type, isT);
    ++used_;
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    bool isT = false;
  };

  static std::size_t Hash(const std::type_info* type) {
    const auto bits = reinterpret_cast<std::uintptr_t>(type);
    return static_cast<std::size_t>((bits >> 4) ^ (bits >> 12));
  }

  void Put(const std::type_info* type, bool isT) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = Hash(type) & mask;
    while (slots_[i].type) i = (i + 1) & mask;
    slots_[i] = {type, isT};
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.type) Put(s.type, s.isT);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

// What dynamic_cast<T*>(c) answers, for a component that is not null.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else if constexpr (std::is_base_of_v<Component, T> && std::is_convertible_v<T*, Component*> &&
                       requires(Component* p) { static_cast<T*>(p); }) {
    // A public, unambiguous, non-virtual base: once the dynamic type is known to be a T, the
    // static cast lands where the dynamic one would.
    // Never destroyed: components may still be looked up while statics go at exit.
    static CastMemo& memo = *new CastMemo;
    const std::type_info* type = &typeid(*c);
    int known = memo.Find(type);
    if (known < 0) {
      known = dynamic_cast<T*>(c) ? 1 : 0;
      memo.Add(type, known == 1);
    }
    return known ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

}  // namespace engine::detail
