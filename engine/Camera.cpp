#include "engine/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"

namespace engine {
namespace {

std::vector<Camera*>& Live() {
  static std::vector<Camera*> live;
  return live;
}

}  // namespace

Camera* Camera::main() {
  for (Camera* c : Live()) {
    if (c->gameObject().CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void Camera::Shake(float seconds, float metres) {
  if (seconds <= 0 || metres <= 0) return;
  const Vector3 now = ShakeOffset();
  if (metres < now.magnitude()) return;
  shakeFrom_ = Time::timeAsDouble();
  shakeSeconds_ = seconds;
  shakeMetres_ = metres;
}

Vector3 Camera::ShakeOffset() const {
  if (shakeSeconds_ <= 0) return Vector3::zero();
  const float t = static_cast<float>(Time::timeAsDouble() - shakeFrom_);
  if (t < 0 || t >= shakeSeconds_) return Vector3::zero();
  // Dies away over the shake; three unrelated frequencies so it does not read as a wobble.
  // (The three together reach sqrt(2.09) at most: scaled so the shake never passes its metres.)
  const float left = shakeMetres_ * (1 - t / shakeSeconds_) / 1.4457f;
  return Vector3(std::sin(t * 71.0f), std::sin(t * 53.0f + 1.3f), std::sin(t * 37.0f + 2.1f) * 0.3f) * left;
}

void Camera::OnEnable() { Live().push_back(this); }

void Camera::OnDisable() { std::erase(Live(), this); }

}  // namespace engine
