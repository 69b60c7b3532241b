#include "app/render/FrameRenderer.h"

#include "app/render/SurfaceTarget.h"

FrameRenderer::FrameRenderer(SurfaceTarget& target) : painter_(target) {}

void FrameRenderer::Draw(const std::optional<WorldView::View>& view) {
  painter_.BeginFrame();
  // The world's sky and ground cover the whole frame; without a world the frame is cleared.
  if (view) {
    world_.Draw(painter_, *view);
  } else {
    painter_.Clear(background);
  }
  interface_.Draw(painter_);
  painter_.EndFrame();
}
