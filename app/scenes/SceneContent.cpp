#include "app/scenes/SceneContent.h"

#include <memory>

#include "app/runtime/AutoPilot.h"
#include "app/scenes/GameScenes.h"
#include "app/scenes/HouseAdContent.h"
#include "app/scenes/HouseAdSettings.h"
#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LevelTargets.h"
#include "app/scenes/MenuWorld.h"
#include "app/scenes/ServiceWiring.h"
#include "app/scenes/SocialContent.h"
#include "app/scenes/StartupSplash.h"
#include "app/scenes/StoreContent.h"

#include "ads/AdmobHandler_Vantor.h"
#include "ads/AppOpenAdManager.h"
#include "analytics/AnalyticsHandler_Vantor.h"
#include "analytics/AppsFlyerHandler.h"
#include "analytics/CrashlyticsHandler_Vantor.h"
#include "analytics/FirebaseAnalyticsHandler_Vantor.h"
#include "analytics/GameAnalytics_Handler_Vantor.h"
#include "analytics/OneSignalHandler_Vantor.h"
#include "analytics/TrackInstallsHandler.h"
#include "app/scenes/GameAudio.h"
#include "data/GameDataHandler.h"
#include "engine/SceneManager.h"
#include "engine/WebRequest.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "game/GameDrivingHooks.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/InternetHandler.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextReader.h"
#include "native/MainThread.h"
#include "native/StackManager.h"
#include "native/ToastPopupScript.h"
#include "native/VantorLibHandler_Vantor.h"
#include "platform/ads/DesktopAdNetwork.h"
#include "platform/ads/DesktopAdScreen.h"
#include "platform/analytics/DesktopGameAnalyticsClient.h"
#include "platform/native/DesktopNativeScreen.h"

using engine::Scene;
using engine::SceneDefinition;

engine::GameObject& SceneContent::AddHubService(Scene& scene, engine::GameObject& hubObject, const char* name) {
  auto& object = scene.CreateObject(name);
  object.transform().SetParent(&hubObject.transform());
  return object;
}

engine::GameObject& SceneContent::BuildToastPanel(Scene& scene) {
  // The same units as every page, so the toast's place is measured against theirs.
  auto& canvasObject = ScaledCanvas(scene, "ToastCanvas", 100);
  auto place = [&scene](engine::GameObject& parent, const char* name) -> engine::GameObject& {
    auto& g = scene.CreateObject(name);
    g.transform().SetParent(&parent.transform());
    return g;
  };
  // The slot the toast shows in: a band across the top of the screen below the top bars and
  // corner buttons, over titles only, clear of every page's buttons. It clips the panel, which
  // rises into it from below and sinks out of it again.
  auto& slot = place(canvasObject, "ToastSlot");
  auto& slotRect = engine::RectTransform::Of(slot);
  slotRect.SetAnchors({0, 1}, {1, 1});
  slotRect.SetPivot({0.5f, 1});
  slotRect.SetAnchoredPosition({0, -kToastTop});
  slotRect.SetSizeDelta({0, kToastSize.y});
  slot.AddComponent<engine::RectMask2D>();
  // The panel's anchored Y is measured from a rail 250 units below the slot's bottom edge: up
  // (250) it fills the slot, down (-250) it lies out of the slot, clipped away.
  auto& rail = place(slot, "ToastRail");
  auto& railRect = engine::RectTransform::Of(rail);
  railRect.SetAnchors({0.5f, 0}, {0.5f, 0});
  railRect.SetPivot({0.5f, 0});
  railRect.SetAnchoredPosition({0, -ToastPopupScript::kShownY});
  railRect.SetSizeDelta({0, 0});
  auto& panel = place(rail, "ToastPopUp");
  auto& rect = engine::RectTransform::Of(panel);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta(kToastSize);
  rect.SetAnchoredPosition({0, ToastPopupScript::kHiddenY});
  // Light on the dark screens of the game, with a dark text.
  auto& background = panel.AddComponent<engine::UIImage>();
  background.color = engine::Color(0.96f, 0.93f, 0.82f, 0.97f);
  background.raycastTarget = false;
  // A card of the interface's look: rounded as its controls, on a soft shadow.
  engine::ShapeStyle card;
  card.cornerRadius = 14;
  card.shadow = 6;
  card.bevel = 0.04f;
  panel.AddComponent<engine::UIStyle>(card);
  panel.AddComponent<ToastPopupScript>();
  auto& textObject = place(panel, "Text");
  engine::RectTransform::Of(textObject).Stretch();
  auto& text = textObject.AddComponent<engine::UIText>();
  text.fontSize = 24;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = engine::Color(0.1f, 0.1f, 0.12f, 1);
  return panel;
}

namespace {

// As a real SDK throttles: after three failed loads in a row a unit refuses loads for 5 s.
constexpr int kAdThrottleFailures = 3;
constexpr double kAdThrottleSeconds = 5.0;
// Headless, nobody closes a full-screen ad: it closes itself after these real seconds.
constexpr float kHeadlessAdSeconds = 3.0f;

// The start-up scene: the hub and every service handler, all surviving scene loads.
void BuildStartup(Scene& scene, const AppOptions& options, const CommonData& houseAds) {
  // The hub's connectivity probe goes out in the first frame: the web worker's thread starts
  // now, while the scene is built and wakes, rather than in front of the probe.
  engine::WebRequest::Prestart();
  // Not a service: it goes with the scene.
  MenuWorld::Build(scene);
  scene.CreateObject("StartupSplash").AddComponent<StartupSplash>();
  auto& hubObject = scene.CreateObject("PluginManager");
  auto& hub = hubObject.AddComponent<PluginManager>();
  hub.BaseDataURL = options.baseDataUrl;
  hub.NextScene = options.nextScene;
  hub.isPotraitGame = options.portrait;
  // The native bridge sits on the hub's object, the receiver the plug-in answers by name;
  // the back stack wakes after it and attaches itself to it.
  hubObject.AddComponent<VantorLibHandler_Vantor>();
  hubObject.AddComponent<StackManager>();
  hub.toastPopUp = &SceneContent::BuildToastPanel(scene);
  auto service = [&](const char* name) -> engine::GameObject& {
    return SceneContent::AddHubService(scene, hubObject, name);
  };
  auto& data = service("ServerDataHandler").AddComponent<ServerDataHandler>();
  data.BaseDataFileName = "BaseData";
  service("GameDataHandler").AddComponent<GameDataHandler>();
  auto& probe = service("InternetHandler").AddComponent<InternetHandler>();
  probe.probeURL = options.probeUrl;
  // The text reader and the language handler share an object, so both survive scene loads
  // and every load refreshes the observers of the new scene.
  auto& localization = service("Localization");
  localization.AddComponent<Localization::TextReader>("MultiLanguageData");
  localization.AddComponent<LanguageHandler>();
  service("MainThread").AddComponent<MainThread>();
  auto& admob = service("AdmobHandler_Vantor").AddComponent<AdmobHandler_Vantor>();
  auto network = std::make_shared<adsdk::DesktopAdNetwork>(adsdk::DesktopAdNetwork::Delivery::Worker);
  network->SetLoadLatency(options.adLatency);
  network->SetFillRate(options.adFillRate, options.seed);
  network->SetThrottle(kAdThrottleFailures, kAdThrottleSeconds);
  admob.sdk = network;
  service("AppOpenAdManager").AddComponent<AppOpenAdManager>();

  // ---- analytics services (after MainThread: the Firebase start-up answer goes through it)
  service("AnalyticsHandler_Vantor").AddComponent<AnalyticsHandler_Vantor>();
  service("FirebaseAnalyticsHandler_Vantor").AddComponent<FirebaseAnalyticsHandler_Vantor>();
  // GameAnalytics starts with the library's own settings; the desktop client needs no keys.
  platform::DesktopGameAnalyticsClient::Shared().SetSettings({"", "", options.appVersion});
  service("GameAnalytics_Handler_Vantor").AddComponent<GameAnalytics_Handler_Vantor>();
  // The desktop AppsFlyer client needs no developer key; a real one would be set here.
  service("AppsFlyerHandler").AddComponent<AppsFlyerHandler>().AppFlyersID = "";
  service("CrashlyticsHandler_Vantor").AddComponent<CrashlyticsHandler_Vantor>();
  service("OneSignalHandler_Vantor").AddComponent<OneSignalHandler_Vantor>();
  // Present for whoever decides to count installs; the start-up does not run it.
  service("TrackInstallsHandler").AddComponent<TrackInstallsHandler>().TrackServer = "http://127.0.0.1:8765";
  // ---- end of analytics services

  // What the desktop network shows: full-screen ads with their controls, and banners.
  auto& adScreen = service("DesktopAdScreen").AddComponent<adsdk::DesktopAdScreen>();
  adScreen.network = network;
  if (options.headless) adScreen.autoCloseSeconds = kHeadlessAdSeconds;
  // What the desktop native plug-in shows: toasts, spinner, dialogs, the exit web view.
  service("DesktopNativeScreen").AddComponent<DesktopNativeScreen>();
  // Pointer presses reach the interface of whichever scene is showing.
  service("EventSystem").AddComponent<engine::EventSystem>();
  service("GameAudio").AddComponent<GameAudio>();
  StoreContent::AddServices(scene, hubObject, options);
  SocialContent::AddServices(scene, hubObject, options);
  HouseAdContent::AddStartupServices(scene, hubObject, options, houseAds);
}

}  // namespace

std::string SceneContent::SceneAfterStartup(const AppOptions& options) {
  if (!options.scene.empty()) return options.scene;
  if (options.login != LoginChoice::None) return SocialContent::kLoginScene;
  return options.nextScene;
}

namespace {

// The content files read at start: what the levels ask for and what the house ads promote.
struct ShippedContent {
  std::vector<float> levelTargets = LevelTargets::BuiltIn();
  CommonData houseAds;
};

std::vector<SceneDefinition> BuildOrder(const AppOptions& options, const ShippedContent& content) {
  std::vector<SceneDefinition> scenes;
  scenes.push_back({SceneContent::kStartupScene,
                    [options, houseAds = content.houseAds](Scene& s) { BuildStartup(s, options, houseAds); }});
  scenes.push_back({HouseAdContent::kBaseScene, [options](Scene& s) {
                      HouseAdContent::BuildBaseScene(s, options);
                      // The pilot closes the menu picture as a player would.
                      if (options.autoplay && options.pilot != PilotMode::Steer)
                        s.CreateObject("AutoPilot").AddComponent<AutoPilot>();
                    }});
  GameSceneOptions game;
  game.targets = content.levelTargets;
  game.miniGames = static_cast<int>(content.houseAds.MiniMoreGames.miniGamesPkg.size());
  if (options.autoplay) {
    game.pilot = options.pilot;
    game.pilotLevels = options.levels;
  }
  scenes.push_back({"MainMenu", [game](Scene& s) {
                      GameScenes::BuildMenu(s, game);
                      StoreContent::BuildMenuStore(s);
                    }});
  scenes.push_back({"GamePlay", [game](Scene& s) { GameScenes::BuildGamePlay(s, game); }});
  SocialContent::AddScenes(scenes, options);
  return scenes;
}

}  // namespace

void SceneContent::Register(const AppOptions& options) {
  GameConstants_Vantor::DATE_TIME_URL = options.timeUrl;
  GameDrivingHooks::Install();
  ServiceWiring::Connect();
  engine::SceneManager::SetBuildOrder(BuildOrder(options, {LevelTargets::Load(), HouseAdSettings::Load()}));
}

std::vector<std::string> SceneContent::ScenesAfterStartup() {
  std::vector<std::string> names;
  for (const SceneDefinition& scene : BuildOrder(AppOptions{}, {})) {
    if (scene.name != kStartupScene && scene.name != HouseAdContent::kBaseScene) names.push_back(scene.name);
  }
  return names;
}
