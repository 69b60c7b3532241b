/*
 * Decides whether a level offers a rating and activates the in-game panel if it does. The
 * condition is static and reads shared data only, so the hub can ask it without a handler in the
 * scene.
 */
#include "popups/RatePopHandler.h"

#include <algorithm>

#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hub/ServerDataHandler.h"

RatePopHandler* RatePopHandler::Instance = nullptr;

void RatePopHandler::Awake() { Instance = this; }

void RatePopHandler::OnDestroy() {
  // A handler destroyed after another has taken over must not clear its successor's pointer.
  if (Instance == this) Instance = nullptr;
}

bool RatePopHandler::RateOfferedAt(int levelNumber) {
  if (!ServerDataHandler::Instance) return false;
  const RatePopUp& rate = ServerDataHandler::Instance->BaseData.RatePopUp;
  if (!rate.isEnabled) return false;
  if (std::find(rate.levelNumbers.begin(), rate.levelNumbers.end(), levelNumber) == rate.levelNumbers.end())
    return false;
  // Missing game data counts as not offered.
  return GameDataHandler::Instance && GameDataHandler::Instance->GameData &&
         !GameDataHandler::Instance->GameData->isRated;
}

void RatePopHandler::ShowRatePopUp(int levelNumber) {
  if (!RateOfferedAt(levelNumber)) return;
  if (engine::GameObject* panel = RatePopObj.Get()) {
    engine::Log::Info("rate popup: offered at level " + std::to_string(levelNumber));
    panel->SetActive(true);
  }
}
