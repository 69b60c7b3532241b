#pragma once
// Where a world point lands on the screen as the main camera sees it: a plain pinhole camera
// with a vertical field of view, pixels counted from the lower-left corner as the interface
// counts them.

#include <cmath>
#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

inline std::optional<engine::Vector2> ProjectToScreen(const engine::Camera& camera, const engine::Vector3& world) {
  const engine::Vector3 c = camera.transform().rotation().Inverse() * (world - camera.transform().position());
  if (c.z <= 0.01f) return std::nullopt;
  const float halfHeight = static_cast<float>(engine::Screen::height()) * 0.5f;
  const float focal = halfHeight / std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  return engine::Vector2{static_cast<float>(engine::Screen::width()) * 0.5f + focal * c.x / c.z,
                         halfHeight + focal * c.y / c.z};
}
