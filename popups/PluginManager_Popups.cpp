// The hub's rate, share and promo-code popups.

#include <algorithm>

#include "engine/PlayerPrefs.h"
#include "hub/GameConstants_Vantor.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "native/VantorLibHandler_Vantor.h"
#include "popups/RatePopHandler.h"

void PluginManager::ShowRatePopUp(int levelNumber) {
  if (RatePopHandler::RateOfferedAt(levelNumber)) ShowRatePopUp();
}

void PluginManager::ShowRatePopUp() {
  if (!ServerDataHandler::Instance || !VantorLibHandler_Vantor::Instance) return;
  VantorLibHandler_Vantor::Instance->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                                                     NativeDialogType::RATEPOPUP);
}

void PluginManager::ShowSharePopUp(int levelNumber) {
  if (!ServerDataHandler::Instance) return;
  const auto& levels = ServerDataHandler::Instance->BaseData.SharePopUp.levelNumbers;
  if (std::find(levels.begin(), levels.end(), levelNumber) != levels.end()) ShowSharePopUp();
}

void PluginManager::ShowSharePopUp() {
  if (!ServerDataHandler::Instance || !VantorLibHandler_Vantor::Instance) return;
  VantorLibHandler_Vantor::Instance->ShowAlertDialog(ServerDataHandler::Instance->BaseData.SharePopUp.message, "Share",
                                                     "Cancel", NativeDialogType::SHAREPOPUP);
}

void PluginManager::ShowPromoPage(const std::string& msg, const std::string& yesButtonName,
                                  const std::string& noButtonName) {
  if (!VantorLibHandler_Vantor::Instance) return;
  VantorLibHandler_Vantor::Instance->ShowAlertPromoCode(msg, yesButtonName, noButtonName, NativeDialogType::PROMOPAGE);
}

void PluginManager::OnPromoCodeSuccess(int /*gift*/) {
  // The reward amount grants nothing in this game; the player is told the code worked.
  ShowToast(LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kPromoCodeAppliedSuccessfully));
}

bool PluginManager::IsRated() const { return engine::PlayerPrefs::HasKey(GameConstants_Vantor::RATED); }
