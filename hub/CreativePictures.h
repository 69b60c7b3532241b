#pragma once
// The memory the pictures a served configuration names (the house-ad creatives and the exit
// page's picture) may take together once decoded. Their size is the server's choice: a few
// small, well-compressed files could otherwise take hundreds of megabytes.

#include <cstddef>

#include "engine/ui/PictureBudget.h"

class CreativePictures {
 public:
  // Bytes of decoded pixels for all of them, and for one (a 2048x2048 picture): the menu
  // picture and three banners at the largest fit together.
  static constexpr std::size_t kTotalBytes = std::size_t{64} << 20;
  static constexpr std::size_t kShareBytes = std::size_t{16} << 20;

  // One budget for the whole program, as the pictures of several pages share the memory.
  static engine::PictureBudget& Budget();
};
