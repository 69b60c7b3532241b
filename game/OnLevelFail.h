#pragma once
// An alternative level-failed page with the same countdown; only the scene opens it.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/tween/Tween.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

class OnLevelFail : public engine::Component {
 public:
  static OnLevelFail* Instance;

  engine::Weak<engine::UIImage> fillbar;  // not read
  int countdown = 5;                      // not read
  engine::Weak<engine::UIText> timer;
  engine::Weak<engine::GameObject> continue_ad;
  engine::Weak<engine::GameObject> nothanks;

  OnLevelFail();
  void Awake() override;
  void OnDestroy() override;

  void Open();
  void StartCountdown();
  void Retry();
  void WatchVideoToContinue();

 private:
  engine::Tween countdown_;
};
