#pragma once
// A simulated body: velocity, forces, kinematic flag and axis constraints. Its shape is the
// solid collision volumes on the same object. A kinematic body, and one frozen on every axis,
// is moved only by its transform and pushes dynamic bodies without being pushed.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

namespace detail {
class PhysicsWorld;
struct PhysicsProxy;
}  // namespace detail

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float mass);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);
  // Moved by the simulation (neither kinematic nor frozen on every axis).
  bool isSimulated() const;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& w);

  // Forces are gathered and given to the body at the next fixed step; Force and Acceleration
  // act for that one step only.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class detail::PhysicsWorld;
  void Changed();

  // What switching the body on and off reads comes first, then the motion.
  std::uint64_t bodyId_;
  detail::PhysicsProxy* proxy_ = nullptr;
  int worldSlot_ = -1;  // in the world's list of registered ones
  int dirtySlot_ = -1;
  bool registered_ = false;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  float mass_ = 1.0f;
  Vector3 velocity_;
  Vector3 angularVelocity_;
  // Gathered until the next step.
  Vector3 force_, torque_, impulse_, angularImpulse_;
};

}  // namespace engine
