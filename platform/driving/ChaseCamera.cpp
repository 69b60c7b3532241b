/*
 * Sets the camera to the target's position plus an offset every LateUpdate, without smoothing.
 */
#include "platform/driving/ChaseCamera.h"

#include "engine/Camera.h"

void ChaseCamera::Snap() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>()) camera->fieldOfView = TPSFieldOfView;
  engine::GameObject* t = target.Get();
  // Without a target the camera stays where it is.
  if (!t) return;
  transform().SetPosition(t->transform().position() + offset);
}

void ChaseCamera::LateUpdate() { Snap(); }
