/*
 * Schedules the object's removal whenever it is enabled; DestroyObject can also be called early,
 * as it drops the pending call first.
 */
#include "game/DestroyThis.h"

#include "engine/GameObject.h"
#include "engine/Object.h"

void DestroyThis::OnEnable() {
  Invoke("DestroyObject", delay, [this] { DestroyObject(); });
}

void DestroyThis::DestroyObject() {
  CancelInvoke("DestroyObject");
  engine::Object::Destroy(gameObject());
}
