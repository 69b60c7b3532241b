#include "app/scenes/CrashSparks.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingLayers.h"

void CrashSparks::OnEnable() {
  contact_ = DrivingHooks::CarContact().Connect([this](const engine::Collision& hit, CarController& car) {
    if (&car.gameObject() != &gameObject()) return;
    if (!hit.gameObject || hit.gameObject->layer() != DrivingLayers::Traffic || hit.contactCount() == 0) return;
    engine::ParticleSystem* fx = sparks.Get();
    if (!fx || fx->isPlaying()) return;
    fx->transform().SetPosition(hit.GetContact(0).point);
    fx->Play();
    if (engine::Camera* camera = engine::Camera::main()) camera->Shake(0.35f, 0.25f);
  });
}

void CrashSparks::OnDisable() { contact_ = {}; }
