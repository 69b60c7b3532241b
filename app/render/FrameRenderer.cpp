#include "app/render/FrameRenderer.h"

#include "app/render/RenderTarget.h"

FrameRenderer::FrameRenderer(RenderTarget& target) : painter_(target.renderer()) {}

void FrameRenderer::Draw(const std::optional<WorldView::View>& view) {
  painter_.BeginFrame();
  painter_.Clear(background);
  if (view) world_.Draw(painter_, *view);
  interface_.Draw(painter_);
  painter_.EndFrame();
}
