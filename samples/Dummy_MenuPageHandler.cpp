/*
 * Connects the sample menu's buttons to the hub, the login handler, the Facebook SDK and the scene
 * manager. Start asks for a rewarded video and puts up a banner as the menu opens. The singletons
 * are checked at each use, so the menu also works in a scene without them, where those buttons do
 * nothing.
 */
#include "samples/Dummy_MenuPageHandler.h"

#include "ads/BannerType.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"
#include "native/NativeShare.h"
#include "social/FacebookHandler_Vantor.h"
#include "social/LoginHandler.h"
#include "social/LoginType.h"

void Dummy_MenuPageHandler::Start() {
  if (!PluginManager::Instance) return;
  PluginManager::Instance->RequestRewardedVideoAd();
  PluginManager::Instance->ShowBanner(BannerType::MiniBanner, adsdk::AdPosition::TopLeft);
}

void Dummy_MenuPageHandler::Play() { engine::SceneManager::LoadScene("GameScene"); }

void Dummy_MenuPageHandler::MoreGames() {
  if (PluginManager::Instance) PluginManager::Instance->MoreGames();
}

void Dummy_MenuPageHandler::Share() {
  if (PluginManager::Instance) PluginManager::Instance->NativeShare(NativeShare::COMMON);
}

void Dummy_MenuPageHandler::SharePopup(int) {
  if (PluginManager::Instance) PluginManager::Instance->ShowSharePopUp(5);
}

void Dummy_MenuPageHandler::RatePopup(int) {
  if (PluginManager::Instance) PluginManager::Instance->ShowRatePopUp(3);
}

void Dummy_MenuPageHandler::FacebookShare() {}

void Dummy_MenuPageHandler::FacebookLogin() {
  if (!LoginHandler::Instance) return;
  LoginHandler::Instance->Login(LoginType::FACEBOOK);
  // One listener however often the button is pressed; it goes with the page.
  authenticated_ = LoginHandler::Authenticated.Connect([] {});
}

void Dummy_MenuPageHandler::FacebookScore() {
  FacebookHandler_Vantor* facebook = FacebookHandler_Vantor::Instance;
  // The SDK is a setting of the handler and may be unset even when the handler exists, so both are
  // checked. The answer to the post is ignored.
  if (!facebook || !facebook->sdk) return;
  facebook->sdk->API("/me/scores", facebook::HttpMethod::POST, [](const facebook::GraphResult&) {}, {{"score", "100"}});
}
