#pragma once
// A sample level for integrators: fifteen seconds of play with complete, fail and pause pages,
// level interstitials, and a rewarded video that pays coins.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"
#include "engine/ui/UIText.h"

namespace engine {
class GameObject;
}

class Dummy_GameManagerHandler : public engine::Component {
 public:
  static constexpr float kLevelSeconds = 15.0f;

  engine::Weak<engine::UIText> text;
  bool isTimeStart = false;
  engine::Weak<engine::UIText> coins_text;
  std::vector<engine::Weak<engine::GameObject>> UI;
  int totalcoins = 0;

  void Start() override;
  void Update() override;

  void StartGame();
  void GameCompleted();
  void GameFailed();
  void ShowPopup(const std::string& pageName);
  void Pause();
  void Home();
  void playAgain();
  void StartTimer();
  void StopTimer();
  void ShowInterstitialAd();
  void ShowRewardVideo();
  void ShowCoins(const std::string& coins);
  void FB_LOGIN();
  void FB_SHARE();

  float elapsed() const { return timeValue; }

  // A float as C# prints it by default ("G": up to seven significant digits), which is how the
  // timer shows the elapsed seconds: "3.466664", "15", "1.234568E+07".
  static std::string DecimalText(float value);

 private:
  float timeValue = 0;
};
