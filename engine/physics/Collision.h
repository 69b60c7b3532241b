#pragma once
// What a contact notification tells the receiving object about the other one.

#include <vector>

#include "engine/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;         // world position, midway between the two surfaces
  Vector3 normal;        // unit normal pointing from the other volume towards this one
  float separation = 0;  // negative while the volumes overlap
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

struct Collision {
  Collider* collider = nullptr;    // the other volume
  Rigidbody* rigidbody = nullptr;  // the other body, if any
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vector3 relativeVelocity;  // other's velocity minus this one's
  std::vector<ContactPoint> contacts;

  int contactCount() const { return static_cast<int>(contacts.size()); }
  // The i-th contact; a default contact when there is none.
  ContactPoint GetContact(int i) const {
    if (i < 0 || i >= contactCount()) return {};
    return contacts[static_cast<std::size_t>(i)];
  }
};

}  // namespace engine
