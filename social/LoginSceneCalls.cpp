/*
 * Drives the login scene, from a button press to leaving for the next scene. A choice passes the
 * agreement check, goes to LoginHandler, and comes back as one of two static events, both of which
 * end in LoadNextScene. The component listens only while enabled, and it stops listening as soon
 * as the first result arrives.
 */
#include "social/LoginSceneCalls.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "social/LoginHandler.h"

void LoginSceneCalls::OnEnable() {
  connections_.clear();
  connections_.push_back(LoginHandler::Authenticated.Connect([this] { OnAuthenticated(); }));
  connections_.push_back(LoginHandler::AuthenticateFailed.Connect([this] { OnAuthentionFailed(); }));
}

void LoginSceneCalls::OnDisable() { connections_.clear(); }

void LoginSceneCalls::Guest() {
  // The agreement check stands first, so its toast appears even when there is no LoginHandler to
  // take the choice.
  if (CheckAgreements() && LoginHandler::Instance) LoginHandler::Instance->Login(LoginType::GUEST);
}

void LoginSceneCalls::Facebook() {
  if (CheckAgreements() && LoginHandler::Instance) LoginHandler::Instance->Login(LoginType::FACEBOOK);
}

void LoginSceneCalls::Twitter() {
  if (CheckAgreements() && LoginHandler::Instance) LoginHandler::Instance->Login(LoginType::TWITTER);
}

// Stops at the first box that fails, so a press shows one toast at most: with both boxes clear,
// only the privacy policy message appears. A checkbox that no longer exists counts as unticked, so
// a broken scene setup blocks the login instead of skipping consent.
bool LoginSceneCalls::CheckAgreements() {
  auto toast = [](std::string_view key) {
    if (PluginManager::Instance) PluginManager::Instance->ShowToast(LanguageHandler::GetCurrentLanguageText(key));
  };
  engine::Toggle* privacy = privacyPolicyCheckbox.Get();
  if (!privacy || !privacy->isOn()) {
    toast(LocalizationKeys::kPleaseAgreePrivacyPolicy);
    return false;
  }
  engine::Toggle* agreement = userAgreementCheckbox.Get();
  if (!agreement || !agreement->isOn()) {
    toast(LocalizationKeys::kPleaseAgreeUserAgreement);
    return false;
  }
  return true;
}

void LoginSceneCalls::PrivacyPolicy() { engine::Application::OpenURL(privacyPolicyURL); }

void LoginSceneCalls::UserAgreements() { engine::Application::OpenURL(userAgreementURL); }

void LoginSceneCalls::LoadNextScene() {
  // Both results arrive while this scene shows; the first one leaves it.
  connections_.clear();
  if (PluginManager::Instance) engine::SceneManager::LoadScene(PluginManager::Instance->NextScene);
}

void LoginSceneCalls::OnAuthenticated() {
  // The loading object is switched on before the scene load is requested, so it can cover the
  // wait.
  if (engine::GameObject* loading = Loading.Get()) loading->SetActive(true);
  LoadNextScene();
}

void LoginSceneCalls::OnAuthentionFailed() {
  if (PluginManager::Instance) {
    PluginManager::Instance->ShowToast(
        LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kAuthenticationFailed));
  }
  LoadNextScene();
}

void LoginSceneCalls::OnLanguageSelectionClick() {
  if (engine::GameObject* page = LanguageSelection.Get()) page->SetActive(true);
}
