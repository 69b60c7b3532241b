#pragma once
// The game scene's heads-up display: distance covered against the level's target, and once the
// end point is on the road the distance left to its finish line (text and a bar that fills up
// at that line), bullets left, kills, coins and the level number, a get-ready notice with the
// seconds left of the start delay, and a pause button (also on the P key) that asks the level for its pause page. It
// reads the level's state every frame and writes it into interface texts; nothing in the game
// reads the display. While the level has no result page of its own, a crash or the end of
// the level shows a notice with a button (also on Return) that plays the level again after a
// crash, or goes on to the next level after the end.

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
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

  engine::Weak<engine::GameObject> topBar_;
  engine::Weak<engine::UIText> distance_;
  engine::Weak<engine::UIImage> progress_;
  engine::Weak<engine::UIText> bullets_;
  engine::Weak<engine::UIText> kills_;
  engine::Weak<engine::UIText> coins_;
  engine::Weak<engine::UIText> level_;
  engine::Weak<engine::UIText> notice_;
  engine::Weak<engine::UIText> countdown_;
  engine::Weak<engine::GameObject> result_;
  engine::Weak<engine::UIText> resultText_;
  engine::Weak<engine::UIText> againLabel_;
  bool levelDone_ = false;
  int arranged_ = -1;  // 1 narrow, 0 wide, -1 not yet  // the result shown is the end of the level, not a crash
  engine::Connection died_, completed_;
  float sinceStart_ = -1;
  // The bar's fill and the distance to the finish line when the end point was first seen on
  // the road; from there the bar fills the rest of the way as the distance shrinks.
  float fillAtEndPoint_ = -1;
  float finishAtEndPoint_ = 0;
};
