#include "samples/Dummy_GameManagerHandler.h"

#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "hub/PluginManager.h"
#include "l10n/LanguageHandler.h"

namespace {

constexpr const char* kCoinsNotAdded = "Coins Not added..";

}  // namespace

std::string Dummy_GameManagerHandler::DecimalText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";  // negative zero too
  // Seven significant digits, trailing zeros dropped, the exponent form below 1E-04 and from
  // 1E+07 on: the rules of printf's %G, which to_chars keeps whatever the locale.
  char buffer[32];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 7);
  std::string text(buffer, written.ptr);
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

void Dummy_GameManagerHandler::Start() {
  StartGame();
  engine::Time::SetTimeScale(1);
  ShowCoins("");
}

void Dummy_GameManagerHandler::StartGame() {
  timeValue = 0;
  isTimeStart = true;
  if (PluginManager::Instance) PluginManager::Instance->RequestInterstitial();
}

void Dummy_GameManagerHandler::Update() {
  if (!isTimeStart) return;
  timeValue += engine::Time::deltaTime();
  if (engine::UIText* t = text.Get()) t->SetText(DecimalText(timeValue));
  if (timeValue > kLevelSeconds) GameCompleted();
}

void Dummy_GameManagerHandler::GameCompleted() {
  isTimeStart = false;
  ShowPopup("GameCompleted_UI");
  if (PluginManager::Instance) PluginManager::Instance->ShowLevelCompletedInterstitialAd();
}

void Dummy_GameManagerHandler::GameFailed() {
  isTimeStart = false;
  ShowPopup("GameFailed_UI");
  if (PluginManager::Instance) PluginManager::Instance->ShowLevelFailedInterstitialAd();
}

void Dummy_GameManagerHandler::ShowPopup(const std::string& pageName) {
  for (auto& page : UI) {
    // Pages whose name differs are switched off in the same pass, so an empty name serves to hide
    // them all.
    if (engine::GameObject* g = page.Get()) g->SetActive(g->name() == pageName);
  }
}

void Dummy_GameManagerHandler::Pause() {
  // The time scale itself is the paused state, so a second call resumes.
  if (engine::Time::timeScale() == 0) {
    engine::Time::SetTimeScale(1);
    ShowPopup("");
  } else {
    engine::Time::SetTimeScale(0);
    ShowPopup("pausePage_UI");
  }
}

void Dummy_GameManagerHandler::Home() { engine::SceneManager::LoadScene("MenuScene"); }

void Dummy_GameManagerHandler::playAgain() {
  ShowPopup("");
  // Start also puts the time scale back to 1, so a replay chosen while paused runs. totalcoins is
  // kept.
  Start();
}

void Dummy_GameManagerHandler::StartTimer() {
  timeValue = 0;
  isTimeStart = true;
}

void Dummy_GameManagerHandler::StopTimer() { isTimeStart = false; }

void Dummy_GameManagerHandler::ShowInterstitialAd() {
  if (PluginManager::Instance) PluginManager::Instance->ShowInterstialAd();
}

void Dummy_GameManagerHandler::ShowRewardVideo() {
  if (!PluginManager::Instance) return;
  PluginManager::Instance->ShowRewardVideoWithCallback(
      [weak = engine::Weak<Dummy_GameManagerHandler>(this)](bool isRewarded) {
        // The video's answer can come after this component is gone; the weak handle then gives
        // null and no coins are paid.
        Dummy_GameManagerHandler* self = weak.Get();
        if (!self) return;
        if (!isRewarded) {
          // In the player's language when the texts have it.
          const std::string text = LanguageHandler::GetCurrentLanguageText(kCoinsNotAdded);
          self->ShowCoins(text.empty() ? kCoinsNotAdded : text);
          return;
        }
        self->totalcoins += 100;
        self->ShowCoins("");
      });
}

void Dummy_GameManagerHandler::ShowCoins(const std::string& coins) {
  // An empty string stands for the total: with totalcoins at 100 the label reads "100".
  if (engine::UIText* t = coins_text.Get()) t->SetText(coins.empty() ? std::to_string(totalcoins) : coins);
}

void Dummy_GameManagerHandler::FB_LOGIN() {
  if (PluginManager::Instance) PluginManager::Instance->FB_LOGIN();
}

void Dummy_GameManagerHandler::FB_SHARE() {
  if (PluginManager::Instance) PluginManager::Instance->FB_SHARE();
}
