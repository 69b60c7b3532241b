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
};
