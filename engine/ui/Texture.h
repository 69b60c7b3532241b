#pragma once
// A picture in memory: width × height pixels of 8-bit RGBA, rows from the bottom up (the
// canvas's y axis). Pictures decoded from files and render targets use it alike.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace engine {

struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes

  Texture() = default;
  // A picture of that size filled with one colour; negative sizes are taken as empty.
  Texture(int w, int h, Color fill = Color::clear())
      : width(w > 0 ? w : 0),
        height(h > 0 ? h : 0),
        pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = Color::ToByte(fill.r);
      pixels[i + 1] = Color::ToByte(fill.g);
      pixels[i + 2] = Color::ToByte(fill.b);
      pixels[i + 3] = Color::ToByte(fill.a);
    }
  }

  bool Contains(int px, int py) const { return px >= 0 && py >= 0 && px < width && py < height; }
  // Pixels outside the picture read as clear and ignore writes.
  Color GetPixel(int px, int py) const {
    if (!Contains(px, py)) return Color::clear();
    const std::uint8_t* p = &pixels[Offset(px, py)];
    return Color::FromBytes(p[0], p[1], p[2], p[3]);
  }
  void SetPixel(int px, int py, Color c) {
    if (!Contains(px, py)) return;
    std::uint8_t* p = &pixels[Offset(px, py)];
    p[0] = Color::ToByte(c.r);
    p[1] = Color::ToByte(c.g);
    p[2] = Color::ToByte(c.b);
    p[3] = Color::ToByte(c.a);
  }

 private:
  std::size_t Offset(int px, int py) const {
    return (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4;
  }
};

}  // namespace engine
