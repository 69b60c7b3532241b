#include "platform/driving/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Quaternion.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "platform/driving/CarController.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// Room left between the framed points and the screen's edges, as a share of the half-view.
constexpr float kEdgeRoom = 1.08f;

}  // namespace

ChaseCamera::Framing ChaseCamera::FramingFor(float aspect) const {
  // 0 for a square or wider window, 1 for one as tall as portraitAspect or taller.
  const float tall = portraitAspect < 1.0f ? std::clamp((1.0f - aspect) / (1.0f - portraitAspect), 0.0f, 1.0f) : 0.0f;
  return {offset + (portraitOffset - offset) * tall, pitch + (portraitPitch - pitch) * tall, sideRoom * (1.0f - tall)};
}

float ChaseCamera::FieldOfViewFor(const Vector3& cameraAt, const Vector3& targetAt, float aspect) const {
  const Framing framing = FramingFor(aspect);
  const Quaternion toCamera = Quaternion::Euler(framing.pitch, 0, 0).Inverse();
  float tanHalfWide = 0, tanHalfHigh = std::tan(TPSFieldOfView * 0.5f * kDegToRad);
  auto frame = [&](const Vector3& world, bool vertical, float widthShare = 1.0f) {
    const Vector3 c = toCamera * (world - cameraAt);
    if (c.z <= 0.05f) return;  // behind the lens: no field of view could show it
    tanHalfWide = std::max(tanHalfWide, std::fabs(c.x) / c.z / widthShare);
    if (vertical) tanHalfHigh = std::max(tanHalfHigh, std::fabs(c.y) / c.z * kEdgeRoom);
  };
  const float middle = std::clamp(1.0f - framing.sideRoom, 0.2f, 1.0f);
  for (float side : {-1.0f, 1.0f}) {
    frame({side * frameHalfWidth, 0, targetAt.z - targetHalfExtents.z}, false, middle);
    frame({side * frameHalfWidth, 0, targetAt.z + frameNear}, false);
    frame({side * frameHalfWidth, 0, targetAt.z + frameFar}, false);
  }
  frame({0, 0, targetAt.z + frameFar}, true);  // the road ahead stays under the top edge
  for (int corner = 0; corner < 8; ++corner) {
    const Vector3 sign{(corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f, (corner & 4) ? 1.0f : -1.0f};
    frame(targetAt + Vector3{sign.x * targetHalfExtents.x, sign.y * targetHalfExtents.y, sign.z * targetHalfExtents.z},
          true);
  }
  tanHalfHigh = std::max(tanHalfHigh, tanHalfWide * kEdgeRoom / std::max(aspect, 0.05f));
  const float degrees = 2.0f * std::atan(tanHalfHigh) / kDegToRad;
  return std::clamp(degrees, TPSFieldOfView, std::max(TPSFieldOfView, maxFieldOfView));
}

void ChaseCamera::Place(bool shake) {
  const float aspect =
      static_cast<float>(engine::Screen::width()) / static_cast<float>(std::max(1, engine::Screen::height()));
  const Framing framing = FramingFor(aspect);
  transform().SetRotation(Quaternion::Euler(framing.pitch, 0, 0));
  engine::GameObject* t = target.Get();
  auto* camera = gameObject().GetComponent<engine::Camera>();
  if (!t) {
    if (camera) camera->fieldOfView = TPSFieldOfView;
    return;
  }
  const Vector3 at = t->transform().position();
  Vector3 place = at + framing.offset;
  place.x = at.x * followSideways + framing.offset.x;
  if (camera) camera->fieldOfView = FieldOfViewFor(place, at, aspect);
  // The verge's rumble: a quick, small jolt that grows with the speed it is taken at.
  const CarController* car = t->GetComponent<CarController>();
  if (shake && car && car->onVerge() && car->maxSpeed > 0) {
    // On game time, so a paused game holds a still picture.
    const float size = shakeAmplitude * std::min(1.0f, car->speed() / car->maxSpeed);
    const float phase = engine::Time::time() * 40.0f;
    place.y += size * std::sin(phase * 2.3f);
    place.x += size * 0.6f * std::sin(phase * 1.7f + 1.0f);
  }
  transform().SetPosition(place);
}

void ChaseCamera::Snap() { Place(false); }

void ChaseCamera::LateUpdate() { Place(true); }
