#include "game/LevelComplePage.h"

#include <string>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "hub/PluginManager.h"
#include "l10n/UITextValueObserver.h"
#include "platform/driving/CarController.h"
#include "platform/driving/GameplayHandler.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {

constexpr const char* kCurrency = "Currency";

void SetText(const engine::Weak<engine::UIText>& label, std::string text) {
  if (engine::UIText* t = label.Get()) t->SetText(std::move(text));
}

}  // namespace

LevelComplePage::LevelComplePage() {
  RegisterMessage("Open", [this](const std::string&) { Open(); });
}

void LevelComplePage::Open() {
  gameObject().SetActive(true);
  const CarController* car = GameplayHandler::Instance ? GameplayHandler::Instance->car() : nullptr;
  const float distance = car ? car->distance() : 0.0f;
  const float score = car ? car->score() : 0.0f;
  SetText(totaldistance, std::to_string(static_cast<int>(distance)));
  UITextValueObserver::Show(totalScore.Get(), kDistanceLabel, " ", std::to_string(static_cast<int>(score)));
  payout_ = GameManager::TotalZombiesKilled * kCoinsPerKill;
  rewarded_ = false;
  leaving_ = false;
  earnedcash = PlayerPrefs::GetInt(kCurrency, 0) + payout_;
  PlayerPrefs::SetInt(kCurrency, earnedcash);
  // The level's pay is a result the player must not lose to a crash: it goes to disk now.
  PlayerPrefs::SaveInBackground();
  SetText(cash, std::to_string(earnedcash));
  UITextValueObserver::Show(totalZobiesKill.Get(), kKillsLabel, " ", std::to_string(GameManager::TotalZombiesKilled));
  if (PluginManager* hub = PluginManager::Instance) {
    hub->ShowLevelCompletedInterstitialAd();
    hub->SetReachedPage(AnalyticsHandler_Vantor::Page::LC_page);
  }
}

void LevelComplePage::WatchVideo() {
  PluginManager* hub = PluginManager::Instance;
  if (!hub) return;
  engine::Weak<LevelComplePage> self(this);
  hub->ShowRewardVideoWithCallback([self](bool isRewarded) {
    if (LevelComplePage* page = self.Get()) page->OnRewardVideo(isRewarded);
  });
}

void LevelComplePage::OnRewardVideo(bool isRewarded) {
  if (!isRewarded) {
    Log::Info("Reward Video fail or Closed...");
    return;
  }
  Log::Info("Reward Video Success...");
  // The video doubles what this level paid, once per opening, and the stored balance is what
  // `cash` shows: added to what is stored now, so nothing spent or earned meanwhile is lost.
  if (!rewarded_) {
    rewarded_ = true;
    earnedcash = PlayerPrefs::GetInt(kCurrency, 0) + payout_;
    PlayerPrefs::SetInt(kCurrency, earnedcash);
    PlayerPrefs::SaveInBackground();
  }
  SetText(cash, std::to_string(earnedcash));
  Close();
}

void LevelComplePage::NextLevel() {
  // A second press before the reload would skip a level.
  if (leaving_) return;
  leaving_ = true;
  const int finished = GameManager::LevelNo;
  PlayerPrefs::SetInt(GameManager::CurrentLevel, finished + 1);
  PlayerPrefs::SaveInBackground();
  GameManager::LevelNo = PlayerPrefs::GetInt(GameManager::CurrentLevel, finished + 1);
  Log::Info("level " + std::to_string(finished) + " completed, stored level " + std::to_string(GameManager::LevelNo));
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void LevelComplePage::Close() { gameObject().SetActive(false); }
