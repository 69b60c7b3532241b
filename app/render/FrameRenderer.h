#pragma once
// Draws one whole frame on a target: the world through the camera's view (when there is
// one), then the interface over it. The window and the off-screen surface use it alike.

#include <optional>

#include "app/render/InterfaceView.h"
#include "app/render/Painter.h"
#include "app/render/WorldView.h"

class SurfaceTarget;

class FrameRenderer {
 public:
  explicit FrameRenderer(SurfaceTarget& target);

  // The colour behind everything when no camera sees the world.
  engine::Color background{0.07f, 0.08f, 0.11f, 1};

  void Draw(const std::optional<WorldView::View>& view);

  Painter& painter() { return painter_; }
  WorldView& world() { return world_; }
  InterfaceView& interface() { return interface_; }

 private:
  Painter painter_;
  WorldView world_;
  InterfaceView interface_;
};
