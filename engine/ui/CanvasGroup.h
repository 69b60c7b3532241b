#pragma once
// Opacity and input for a whole subtree of an interface: alpha multiplies into every element
// below it, interactable false disables every button and toggle below it, blocksRaycasts false
// lets pointer hits pass through the subtree. Groups nest until one ignores its parents.

#include "engine/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);  // clamped to 0..1
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What the enabled groups on the object and its ancestors allow together.
  static float EffectiveAlpha(const GameObject& object);
  static bool AllowsInteraction(const GameObject& object);
  static bool BlocksRaycasts(const GameObject& object);

 private:
  float alpha_ = 1.0f;
};

}  // namespace engine
