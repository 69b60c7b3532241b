#pragma once
// The level-failed page: offers a rewarded video while its countdown runs, then the plain
// choice; both lead to a restart of the level.

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"
#include "engine/tween/Tween.h"

namespace engine {
class UIImage;
class UIText;
}  // namespace engine

class LevelFailPge : public engine::Component {
 public:
  static constexpr float kCountdownDelay = 0.35f;

  engine::Weak<engine::UIImage> fillbar;  // not read
  int countdown = 5;                      // not read: the count always runs from 5
  engine::Weak<engine::UIText> timer;
  engine::Weak<engine::GameObject> continue_ad;
  engine::Weak<engine::GameObject> nothanks;

  // The page is hidden until opened, so it answers "Open" before it has ever woken.
  LevelFailPge();

  void Open();
  void StartCountdown();
  void WatchVideo();
  void Retry();
  void Close();

 private:
  engine::Tween countdown_;
  bool leaving_ = false;
};
