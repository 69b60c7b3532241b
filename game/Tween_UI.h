#pragma once
// Page transitions on offer to any page: pop in and out, fades, slides, a punch and a pulse.
// Opacity is the page's group opacity (a group is added to a page that has none).

#include "engine/Component.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace engine {
class GameObject;
}

class Tween_UI : public engine::Component {
 public:
  static Tween_UI* Instance;
  static constexpr float kOutHideSeconds = 0.2f;

  void Awake() override;
  void OnDestroy() override;

  void TweenerIn1(engine::GameObject& obj, float d);
  void TweenerInalt1(engine::GameObject& obj, float d, engine::Vector3 Scale);
  // Hides obj 0.2 s of real time after the call, whatever d is, paused or not.
  void TweenerOut1(engine::GameObject& obj, float d);
  void AlphaFadeIn(engine::GameObject& obj, float d);
  void AlphaFadeOut(engine::GameObject& obj, float d);
  void TweenInSide(engine::GameObject& obj, float d, engine::Vector2 endPosition, engine::Vector2 startPosition);
  void TwwenPunch(engine::GameObject& obj, float d, engine::Vector3 punch);
  void TwwenTop(engine::GameObject& obj, float d, engine::Vector2 startPosition, engine::Vector2 endPosition);
  void TweenScaleSmall(engine::GameObject& obj, float d);
};
