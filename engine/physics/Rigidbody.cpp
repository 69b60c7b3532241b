/*
 * Keeps a body's settings and motion and passes them to the physics world. A changed mass,
 * gravity, kinematic or constraint setting marks the body for the world's next sync. Velocities go
 * through the Bullet body while the proxy is dynamic and fall back on the fields otherwise, while
 * forces and torques only add up here.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() : bodyId_(detail::PhysicsWorld::NextId()) {}

Rigidbody::~Rigidbody() = default;

bool Rigidbody::isSimulated() const { return !isKinematic_ && constraints_ != RigidbodyConstraints::FreezeAll; }

void Rigidbody::Changed() {
  // An unregistered body reports nothing; OnEnable reports it later, with whatever its fields then
  // hold.
  if (registered_) detail::PhysicsWorld::Get().BodyChanged(*this);
}

void Rigidbody::SetMass(float mass) {
  // Written as a negation so that NaN is refused along with zero and negative masses.
  if (!(mass > 0) || mass == mass_) return;
  mass_ = mass;
  Changed();
}

void Rigidbody::SetUseGravity(bool on) {
  if (on == useGravity_) return;
  useGravity_ = on;
  Changed();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  if (c == constraints_) return;
  constraints_ = c;
  Changed();
}

Vector3 Rigidbody::velocity() const {
  if (proxy_ && proxy_->dynamic) {
    const btVector3& v = static_cast<btRigidBody*>(proxy_->object.get())->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return velocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  velocity_ = v;
  if (proxy_ && proxy_->dynamic) {
    auto* rb = static_cast<btRigidBody*>(proxy_->object.get());
    // The factor scales each axis, so a 0 on y turns (1, 2, 3) into (1, 0, 3); velocity_ keeps the
    // full vector.
    rb->setLinearVelocity(btVector3(v.x, v.y, v.z) * rb->getLinearFactor());
  }
}

Vector3 Rigidbody::angularVelocity() const {
  if (proxy_ && proxy_->dynamic) {
    const btVector3& v = static_cast<btRigidBody*>(proxy_->object.get())->getAngularVelocity();
    return {v.x(), v.y(), v.z()};
  }
  return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  angularVelocity_ = w;
  if (proxy_ && proxy_->dynamic) {
    auto* rb = static_cast<btRigidBody*>(proxy_->object.get());
    rb->setAngularVelocity(btVector3(w.x, w.y, w.z) * rb->getAngularFactor());
  }
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  // A body that cannot move keeps nothing for later.
  if (!registered_ || !isSimulated()) return;
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    // Scaling by mass lets both modes share one sum: at mass 2, an acceleration of 3 is stored as
    // a force of 6.
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * mass_; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!registered_ || !isSimulated()) return;
  switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: torque_ += torque; break;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: angularImpulse_ += torque; break;
  }
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  AddForce(force, mode);
  const Vector3 arm = position - transform().position();
  if (arm != Vector3::zero()) AddTorque(Vector3::Cross(arm, force), mode);
}

void Rigidbody::OnEnable() {
  registered_ = true;
  detail::PhysicsWorld::Get().BodyChanged(*this);
}

void Rigidbody::OnDestroy() { detail::PhysicsWorld::Get().BodyDestroyed(*this); }

void Rigidbody::OnDisable() {
  if (!registered_) return;
  registered_ = false;
  // Calls the world directly, since Changed() does nothing once registered_ is false.
  detail::PhysicsWorld::Get().BodyChanged(*this);
}

}  // namespace engine
