#pragma once
// A running 64-bit digest of what a picture is made of (places, colours, texts, pointers), for
// telling whether a frame would look as the last one did without drawing it.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "engine/Color.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

struct Digest {
  // One value folded into a digest (the boost hash_combine step).
  static std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
    return h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
  }

  std::uint64_t h = 0xcbf29ce484222325ull;
  void Add(std::uint64_t v) { h = Mix(h, v); }
  void Add(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Add(static_cast<std::uint64_t>(bits));
  }
  void Add(const void* p) { Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
  void Add(const engine::Vector3& v) {
    Add(v.x);
    Add(v.y);
    Add(v.z);
  }
  void Add(const engine::Quaternion& q) {
    Add(q.x);
    Add(q.y);
    Add(q.z);
    Add(q.w);
  }
  void Add(const engine::Color& c) {
    Add(c.r);
    Add(c.g);
    Add(c.b);
    Add(c.a);
  }
  void Add(const std::string& s) { Add(static_cast<std::uint64_t>(std::hash<std::string>{}(s))); }
};
