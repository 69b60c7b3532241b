/*
 * Passes the ad operations' events on to whichever std::function entries have been connected, and
 * answers the ownership question straight from the live game data. The entries are static and
 * shared by the whole program, so a connection lasts until it is replaced or Reset clears it.
 */
#include "ads/AdServiceHooks.h"

#include "data/GameDataHandler.h"

std::optional<bool> AdServiceHooks::NoAdsOwned() {
  if (!GameDataHandler::Instance || !GameDataHandler::Instance->GameData) return std::nullopt;
  return GameDataHandler::Instance->GameData->NoadsPurchased;
}

void AdServiceHooks::ReachedPage(Page page) {
  // The test is needed because calling an empty std::function throws std::bad_function_call.
  if (SetReachedPage) SetReachedPage(page);
}

void AdServiceHooks::NoRewardedVideoAdsFound() {
  if (OnNoRewardedVideoAdsFound) OnNoRewardedVideoAdsFound();
}

void AdServiceHooks::RewardVideoMiddleClosed() {
  if (OnRewardVideoMiddleClosed) OnRewardVideoMiddleClosed();
}

void AdServiceHooks::MenuAdLoadGameScene() {
  if (LoadGameScene) LoadGameScene();
}

void AdServiceHooks::Reset() {
  SetReachedPage = nullptr;
  OnNoRewardedVideoAdsFound = nullptr;
  OnRewardVideoMiddleClosed = nullptr;
  LoadGameScene = nullptr;
}

// Names come back in a fixed order, and an empty result means that all four entries are connected.
std::vector<std::string_view> AdServiceHooks::Unset() {
  std::vector<std::string_view> names;
  if (!SetReachedPage) names.push_back("SetReachedPage");
  if (!OnNoRewardedVideoAdsFound) names.push_back("OnNoRewardedVideoAdsFound");
  if (!OnRewardVideoMiddleClosed) names.push_back("OnRewardVideoMiddleClosed");
  if (!LoadGameScene) names.push_back("LoadGameScene");
  return names;
}
