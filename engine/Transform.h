#pragma once
// Where an object is: position, rotation and scale relative to its parent.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    ++changes_;
    ++version_;
  }
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& q) {
    localRotation_ = q;
    ++changes_;
    ++version_;
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& s) {
    localScale_ = s;
    ++changes_;
    ++version_;
  }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  // Roots, the common case, answer here; children go through their parents out of line.
  Vector3 position() const { return parent_ ? ChildPosition() : localPosition_; }
  void SetPosition(const Vector3& p) {
    if (parent_) {
      SetChildPosition(p);
      return;
    }
    localPosition_ = p;
    ++changes_;
    ++version_;
  }
  Quaternion rotation() const { return parent_ ? ChildRotation() : localRotation_; }
  void SetRotation(const Quaternion& q);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  Vector3 lossyScale() const { return parent_ ? ChildLossyScale() : localScale_; }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;

  Transform* parent() const { return parent_; }
  // Re-parents; with worldPositionStays the object keeps its place in the world.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;

  // Counts every change of any transform, so systems that mirror transforms (physics) can
  // tell cheaply whether anything moved since they last looked.
  static std::uint64_t changeCount() { return changes_; }
  // Counts the changes of this transform's own local values (not of its parents').
  std::uint32_t version() const { return version_; }

 private:
  friend class GameObject;
  friend class Engine;
  void DetachChild(Transform* child);
  Vector3 ChildPosition() const;
  void SetChildPosition(const Vector3& p);
  Quaternion ChildRotation() const;
  Vector3 ChildLossyScale() const;

  GameObject& owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::one();
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  std::uint32_t version_ = 0;
  static inline std::uint64_t changes_ = 0;
};

}  // namespace engine
