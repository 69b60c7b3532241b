/*
 * Works out world placement by recursing up the parent chain on each call; no world value is
 * cached, so a parent's move shows in its children at once. Setters go the other way, turning
 * world values into local ones, and bump both changes_ and version_.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/GameObject.h"

namespace engine {

Vector3 Transform::ChildPosition() const { return parent_->TransformPoint(localPosition_); }

void Transform::SetChildPosition(const Vector3& p) {
  localPosition_ = parent_->InverseTransformPoint(p);
  ++changes_;
  ++version_;
}

Quaternion Transform::ChildRotation() const { return parent_->rotation() * localRotation_; }

void Transform::SetRotation(const Quaternion& q) {
  // World rotation is parent * local, so the parent's inverse must stand on the left; quaternion
  // products do not commute.
  localRotation_ = parent_ ? parent_->rotation().Inverse() * q : q;
  ++changes_;
  ++version_;
}

Vector3 Transform::ChildLossyScale() const { return Vector3::Scale(parent_->lossyScale(), localScale_); }

Vector3 Transform::TransformPoint(const Vector3& local) const {
  Vector3 p = rotation() * Vector3::Scale(lossyScale(), local);
  return position() + p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  // Undoes TransformPoint in reverse order: position, rotation, then scale. Unrotated at x 10 with
  // scale 2, world x 14 gives 4 / 2 = 2. An axis scaled to zero yields 0 instead of a division by
  // zero.
  Vector3 d = rotation().Inverse() * (world - position());
  Vector3 s = lossyScale();
  auto safe = [](float v, float k) { return k != 0.0f ? v / k : 0.0f; };
  return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  if (parent && parent->IsChildOf(*this)) return;  // no cycles
  // Read before the links change, since both depend on parent_. Scale is not carried over:
  // localScale_ stays, so lossyScale() may differ under the new parent.
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  if (parent_) parent_->DetachChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  ++changes_;
  ++version_;
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
  }
  owner_.OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* current = this;
  size_t start = 0;
  while (current && start <= path.size()) {
    // Each round matches one name among direct children, the first match winning: "a/b" finds a,
    // then b under it. A trailing slash asks for a child with an empty name.
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* child : current->children_) {
      if (child->gameObject().name() == part) {
        next = child;
        break;
      }
    }
    current = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(current == this ? nullptr : current);
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

void Transform::DetachChild(Transform* child) { std::erase(children_, child); }

}  // namespace engine
