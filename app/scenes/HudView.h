#pragma once
// The game scene's heads-up display: distance covered against the level's target (text and a
// bar full at the target, drawn as a little road with the car riding where its paint ends and
// the finish flag at its end), then "Finish ahead" and the distance left to the finish line (the
// bar starting again in another colour and full at that line), bullets left, kills with what
// each is worth as it happens, coins with the level's pay-out so far, the level number, a
// get-ready notice with the seconds left of the start delay, and a pause button (also on the P
// key) that asks the level for its pause page. It reads the level's state every frame and
// writes it into interface texts; nothing in the game reads the display. While the level has
// no result page of its own, a crash or the end of the level shows a notice with a button (also
// on Return) that plays the level again after a crash, or goes on to the next level after the
// end.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Vector2.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class UIIcon;
class UIImage;
class UIText;
}  // namespace engine

class HudView : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  void ShowResult(bool crashed);
  // A narrow (portrait) screen takes the kills and the distance out of the top bar into rows
  // of their own under it.
  void Arrange(bool narrow);
  // Distance text and bar fill for the car at `travelled` (distance units) and `carZ`.
  void ShowProgress(float travelled, float carZ, float target);
  // The car on the distance road where the bar's paint ends, and the flag lit once the bar
  // measures the way to the finish line.
  void ShowRoad();
  // The worth of the kills as they happen, and the level's pay-out so far.
  void ShowKillWorth(int kills);

  engine::Weak<engine::GameObject> topBar_;
  engine::Weak<engine::UIText> distance_;
  engine::Weak<engine::UIImage> progress_;
  engine::Weak<engine::UIIcon> roadCar_;  // on the distance road, where the bar's paint ends
  engine::Weak<engine::UIIcon> flag_;     // the finish flag at the road's end
  engine::Weak<engine::UIText> bullets_;
  engine::Weak<engine::UIText> kills_;
  engine::Weak<engine::UIText> coins_;
  engine::Weak<engine::UIText> killWorth_;
  engine::Weak<engine::UIText> payout_;
  engine::Weak<engine::UIText> level_;
  engine::Weak<engine::UIText> notice_;
  engine::Weak<engine::UIText> countdown_;
  engine::Weak<engine::GameObject> result_;
  engine::Weak<engine::UIText> resultText_;
  engine::Weak<engine::UIText> againLabel_;
  engine::Weak<engine::UIIcon> againIcon_;
  engine::Weak<engine::GameObject> resultDim_;
  bool levelDone_ = false;  // the result shown is the end of the level, not a crash
  int arranged_ = -1;       // 1 narrow, 0 wide, -1 not yet
  engine::Connection died_, completed_;
  float sinceStart_ = -1;
  // Past the target the bar measures the way from where the car was then (`finishFrom_`, world
  // z) to the finish line; "Finish ahead" is held for a moment so that it can be read.
  float finishFrom_ = 0;
  float finishAheadFor_ = -1;  // game seconds "Finish ahead" has been shown; -1 before the target
  // Kills already shown, the worth of the latest run of kills and how long it has been shown.
  int killsShown_ = 0;
  engine::Vector2 killWorthAt_{270, -78};
  int recentWorth_ = 0;
  float recentFor_ = 0;
};
