#include "ads/AdServiceHooks.h"

std::optional<bool> AdServiceHooks::NoAdsOwned() {
  if (!NoadsPurchased) return std::nullopt;
  return NoadsPurchased();
}

void AdServiceHooks::ReachedPage(Page page) {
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
  NoadsPurchased = nullptr;
  SetReachedPage = nullptr;
  OnNoRewardedVideoAdsFound = nullptr;
  OnRewardVideoMiddleClosed = nullptr;
  LoadGameScene = nullptr;
}
