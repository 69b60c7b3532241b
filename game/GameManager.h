#pragma once
// The level being played in the game scene: which level is current, how far the car must go,
// how many zombies were killed, whether the end point was reached, and which page opens.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"

class ChaseCamera;

class GameManager : public engine::Component {
 public:
  static GameManager* instance;
  static bool isreachedEndpoint;
  engine::Weak<ChaseCamera> Playercamera;
  static int LevelNo;
  static const std::string CurrentLevel;
  std::vector<float> TargetDistance;
  // The result and pause pages are reached through their "Open" message, so the level works
  // (and is tested) before and without them; an empty reference is skipped.
  engine::Weak<engine::Component> _levelcompletepage;
  engine::Weak<engine::Component> _levelfailpage;
  engine::Weak<engine::Component> _pausePage;
  static int TotalZombiesKilled;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void ShowLevelComplete();
  void ShowLevelFailPage();
  void ShowPausePaeg();
  void ChangeFieldofView();

  // TargetDistance[LevelNo]; an index outside the list reads the nearest entry, and an empty
  // list has no target (the end point never shows).
  float CurrentTarget() const;
};
