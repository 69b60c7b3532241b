#pragma once
// The menu-ad page of the scene "BaseScene": shows one menu ad per run (the house creative on
// disk, or an interstitial) and then moves on to the hub's next scene, starting the store client
// and the mini-games download on the way.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/Weak.h"
#include "engine/ui/Texture.h"
#include "hub/ADS.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine
class CallMethod;

class AdNetworkAdapter;

class MenuAdHandler_Vantor : public engine::Component {
 public:
  static MenuAdHandler_Vantor* Instance;

  int PresentAdIndex = 0;
  int TotalAdsCount = 0;
  engine::Weak<engine::GameObject> MenuAd;
  std::shared_ptr<engine::Texture> menuAdTexture;
  engine::Weak<engine::UIImage> menuAd;
  // A menu ad has been shown in this run.
  static bool isAdLoaded;
  std::shared_ptr<CallMethod> callMethod;
  engine::Weak<engine::UIImage> progressBar;
  engine::Weak<engine::UIText> progressText;

  // Seconds of game time after which a shown house creative closes by itself, for runs with
  // nobody to press its close control; 0 waits for the control.
  float autoCloseSeconds = 0;
  // What the page showed in this run: VANTOR (the house creative), ADMOB (an interstitial) or NONE.
  static ADS shownAd;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void LoadMenuAd();
  void LoadAd(int AdIndex);
  engine::Routine LoadVantorAd();
  void GooglePlayGamesMainThread();
  void LoadGameScene();
  void Close();
  void DisableMenuAd();
  void OnAdClick();
  void ShowInterstitial();
  void ShowRewardedVideo();
  void RequestInterstitial();
  void Purchase();
  void Download(const std::string& assetPackName);
  engine::Routine DownloadFile(std::string assetPackName);
  engine::Routine loadScene(std::string SceneName);

  // The picture size the creative is loaded into: 338 × 600 for a portrait game, else 600 × 372.
  static std::pair<int, int> PictureSize(bool portrait) { return portrait ? std::pair{338, 600} : std::pair{600, 372}; }

  // For a new run in tests.
  static void ResetRun() {
    isAdLoaded = false;
    shownAd = ADS::NONE;
  }

 private:
  bool ShowCreative();
  // A menu ad served by an ad network: its interstitial when one is ready, the game otherwise.
  void ShowMenuInterstitial(ADS network, const AdNetworkAdapter& adapter);
  bool sceneRequested_ = false;
};
