#pragma once
// The desktop Facebook SDK's login screen, built from the engine's interface model so the
// window draws it and the pointer works it: who asks, what it will receive, and the
// "Continue" and "Cancel" buttons. It shows while the SDK has a login open and hands the
// player's answer back to the SDK.

#include <memory>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace facebook {
class DesktopFacebookSdk;
}

class FacebookLoginScreen : public engine::Component {
 public:
  // Above the game's pages and the native plug-in's screens.
  static constexpr int kSortingOrder = 21000;

  std::shared_ptr<facebook::DesktopFacebookSdk> sdk;

  void Awake() override;
  void Update() override;

 private:
  engine::Weak<engine::GameObject> screen_;
  engine::Weak<engine::UIText> heading_;
  engine::Weak<engine::UIText> permissions_;
  engine::Weak<engine::UIText> continueLabel_;
  engine::Weak<engine::UIText> cancelLabel_;
};
