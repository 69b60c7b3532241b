#include "game/CollectableController.h"

#include "engine/audio/Audio.h"

void CollectableController::Awake() {
  RegisterMessage("OnReAligned", [this](const std::string&) { OnReAligned(); });
}

void CollectableController::Start() { triggerCollider = gameObject().GetComponent<engine::BoxCollider>(); }

void CollectableController::HideThis() {
  engine::Audio::PlayAt("pickup", transform().position());
  if (auto* fx = hitEffect.Get()) fx->Play();
  if (auto* model = hideObject.Get()) model->SetActive(false);
  if (auto* c = _collider.Get()) c->SetEnabled(false);
}

void CollectableController::OnReAligned() {
  if (auto* c = _collider.Get()) c->SetEnabled(true);
  if (auto* body = rgdBody.Get()) body->SetConstraints(engine::RigidbodyConstraints::FreezeAll);
  if (auto* model = hideObject.Get()) model->SetActive(true);
}
