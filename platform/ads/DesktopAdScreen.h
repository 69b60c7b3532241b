#pragma once
// What the desktop ad network puts on the screen, built from the engine's interface model so
// the window draws it and the pointer works it like any page: the full-screen ad on show (a
// test creative with a close control; a rewarded video with its progress, granting the reward
// when it has played through; an app-open ad with a way back to the app) and every visible
// banner at its position and size. A full-screen ad covers the app as another activity does on
// a phone: the app is paused (game time stands still) until the ad closes. The screen also tells
// the network when the app goes to the background and comes back, which is when app-open ads
// appear; the pause of a covering ad is not such a change, as the app stays in the foreground.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "platform/ads/DesktopAdNetwork.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace adsdk {

class DesktopAdScreen : public engine::Component {
 public:
  std::shared_ptr<DesktopAdNetwork> network;
  // Real seconds a rewarded video plays before its reward is granted.
  float videoSeconds = 5.0f;
  // With no player at the screen (headless runs): real seconds after which a full-screen ad
  // closes itself; a rewarded video first plays through. 0: an ad stays until it is closed.
  float autoCloseSeconds = 0.0f;
  // Over every page of the game, dialogs included.
  static constexpr int kSortingOrder = 30000;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // The seconds the rewarded video on show has played (0 when none is on show).
  float played() const { return played_; }

 private:
  void Build();
  void ShowFullScreen(const std::optional<DesktopAdNetwork::FullScreenAd>& ad);
  void ShowBanners();
  void ReportAppState();

  engine::Weak<engine::GameObject> fullScreen_;
  engine::Weak<engine::UIImage> card_;
  engine::Weak<engine::UIText> title_;
  engine::Weak<engine::UIText> unit_;
  engine::Weak<engine::UIText> status_;
  engine::Weak<engine::GameObject> progress_;
  engine::Weak<engine::UIImage> progressFill_;
  engine::Weak<engine::GameObject> continue_;
  engine::Weak<engine::GameObject> bannerRoot_;
  std::vector<engine::Weak<engine::GameObject>> banners_;
  std::optional<DesktopAdNetwork::FullScreenAd> current_;
  float played_ = 0;
  float shownFor_ = 0;
  bool reportedBackground_ = false;
};

}  // namespace adsdk
