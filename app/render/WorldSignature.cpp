#include "app/render/WorldSignature.h"

#include <cstring>
#include <functional>
#include <string>

#include "app/render/Digest.h"
#include "engine/GameObject.h"
#include "engine/render/Visual.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"

namespace {

bool StillMoving(const engine::Visual& v) {
  if (v.shape == engine::Visual::Shape::Burst && v.shownFor() < v.seconds) return true;
  const engine::Visual::Pose* pose = v.CurrentPose();
  return pose && pose->motion != engine::Visual::Motion::None && v.stateFor() < pose->seconds;
}

}  // namespace

std::uint64_t WorldSignature::Of(const WorldView::View& view) {
  Digest d;
  d.Add(view.position);
  d.Add(view.rotation);
  d.Add(view.fieldOfView);
  for (const engine::Visual* v : engine::Visual::All()) {
    d.Add(static_cast<std::uint64_t>(v->gameObject().id()));
    d.Add(static_cast<std::uint64_t>(v->visibleNow()));
    if (!v->visibleNow()) continue;
    const engine::Transform& t = v->transform();
    d.Add(t.position());
    d.Add(t.rotation());
    d.Add(t.lossyScale());
    d.Add(v->color);
    d.Add(v->accent);
    d.Add(v->size);
    d.Add(v->offset);
    d.Add(static_cast<std::uint64_t>(std::hash<std::string>{}(v->state())));
    d.Add(static_cast<std::uint64_t>(std::hash<std::string>{}(v->label)));
    if (StillMoving(*v)) {
      d.Add(v->shownFor());
      d.Add(v->stateFor());
    }
  }
  return d.h;
}

bool WorldSignature::Covered(float screenWidth, float screenHeight) {
  constexpr float kSlack = 1.0f;  // a pixel of rounding at the edges
  for (engine::Canvas* canvas : engine::Canvas::AllInDrawOrder()) {
    const float scale = canvas->scaleFactor();
    for (engine::GameObject* object : canvas->ElementsInDrawOrder()) {
      const auto* image = object->GetComponent<engine::UIImage>();
      if (!image || !image->isActiveAndEnabled() || image->EffectiveColor().a < kCoverAlpha) continue;
      const engine::Rect r = engine::RectTransform::FrameOf(*object).CanvasRect();
      if (r.x * scale <= kSlack && r.y * scale <= kSlack && (r.x + r.width) * scale >= screenWidth - kSlack &&
          (r.y + r.height) * scale >= screenHeight - kSlack)
        return true;
    }
  }
  return false;
}
