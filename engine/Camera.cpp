/*
 * Enabled cameras register in one shared list in the order they were enabled; main returns the
 * first tagged one, or null if there is none.
 */
#include "engine/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"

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

void Camera::OnEnable() { Live().push_back(this); }

void Camera::OnDisable() { std::erase(Live(), this); }

}  // namespace engine
