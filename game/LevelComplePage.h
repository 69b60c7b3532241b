#pragma once
// The level-complete page: pays 50 coins per kill into the stored balance when it opens, shows
// the run's figures, offers a rewarded video that pays the level's coins a second time, and
// leads to the next level.

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class UIText;
}

class LevelComplePage : public engine::Component {
 public:
  static constexpr int kCoinsPerKill = 50;
  // The captions of the score and kills lines, before their numbers; a language-bound text
  // shows them in the player's language.
  static constexpr const char* kDistanceLabel = "Totoal Distance :";
  static constexpr const char* kKillsLabel = "Zombie Kills :";

  engine::Weak<engine::UIText> totaldistance;
  engine::Weak<engine::UIText> totalScore;
  engine::Weak<engine::UIText> totalZobiesKill;
  engine::Weak<engine::UIText> cash;

  // The page is hidden until opened, so it answers "Open" before it has ever woken.
  LevelComplePage();

  void Open();
  void WatchVideo();
  void NextLevel();
  void Close();

  int earnedCash() const { return earnedcash; }

 private:
  void OnRewardVideo(bool isRewarded);

  int earnedcash = 0;
  int payout_ = 0;         // this opening's payout
  bool rewarded_ = false;  // a reward of this opening was paid
  bool leaving_ = false;   // the next level is already asked for
};
