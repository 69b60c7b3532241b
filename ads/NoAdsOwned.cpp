/*
 * Reads the purchase flag from the save record at each call, keeping no copy.
 */
#include "ads/NoAdsOwned.h"

#include "data/GameDataHandler.h"

std::optional<bool> NoAdsOwned() {
  if (!GameDataHandler::Instance || !GameDataHandler::Instance->GameData) return std::nullopt;
  return GameDataHandler::Instance->GameData->NoadsPurchased;
}
