#pragma once
// What the world view would draw, boiled down to a number: the view, and every shown visual's
// look and place, with the moment of the ones still moving through a pose or a burst. A paused
// game or a still page gives the same number frame after frame, so the window need not paint
// its picture again.

#include <cstdint>

#include "app/render/WorldView.h"

class WorldSignature {
 public:
  static std::uint64_t Of(const WorldView::View& view);

  // Whether a page dims the whole world: a plain picture of at least kCoverAlpha covering every
  // pixel of the screen (a result or pause page's backdrop). Behind it the world's motion is
  // seen only dimly, so the window may show it at a low rate instead of every frame.
  static constexpr float kCoverAlpha = 0.5f;
  static bool Covered(float screenWidth, float screenHeight);
};
