/*
 * Runs the star panel: opening it clears the selection, a tap on a star sets the count and chooses
 * between the rate and thank-you buttons, and a click on a button hides the object it is given and
 * reports the step. The stars reach the panel through Instance and identify themselves by object
 * name, so names and the order of Stars must agree. Rating and thanking both mark the player as
 * rated; closing does not.
 */
#include "popups/RatePopUp_Vantor.h"

#include <charconv>

#include "data/GameDataHandler.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "hub/PluginManager.h"
#include "hub/ServerDataHandler.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"

RatePopUp_Vantor* RatePopUp_Vantor::Instance = nullptr;

namespace {

// Sets the mark on the loaded game data; without game data it does nothing.
void SetRated() {
  if (GameDataHandler::Instance && GameDataHandler::Instance->GameData)
    GameDataHandler::Instance->GameData->isRated = true;
}

// The page-reached report of the analytics fan-out, in its string form.
void Reached(const std::string& page) {
  if (PluginManager::Instance) PluginManager::Instance->SetReachedPage(page);
}

void SetActive(const engine::Weak<engine::GameObject>& object, bool active) {
  if (engine::GameObject* g = object.Get()) g->SetActive(active);
}

// Gives null for a star that is gone or has no child, and ShowFilledStars then skips it.
engine::GameObject* FilledPicture(const engine::Weak<engine::GameObject>& star) {
  engine::GameObject* g = star.Get();
  if (!g || g->transform().childCount() == 0) return nullptr;
  return &g->transform().GetChild(0)->gameObject();
}

}  // namespace

void RatePopUp_Vantor::Awake() { Instance = this; }

void RatePopUp_Vantor::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void RatePopUp_Vantor::OnEnable() {
  // The later button stays hidden while the server data is missing, as well as when the
  // configuration turns it off.
  SetActive(LaterButton, ServerDataHandler::Instance && ServerDataHandler::Instance->BaseData.RatePopUp.isNotNowButton);
  selectedStars = 0;
  ShowFilledStars();
}

void RatePopUp_Vantor::ShowFilledStars() {
  for (std::size_t i = 0; i < Stars.size(); ++i) {
    // With three stars selected, positions 0, 1 and 2 are filled and the rest are cleared.
    if (engine::GameObject* fill = FilledPicture(Stars[i])) fill->SetActive(static_cast<int>(i) < selectedStars);
  }
}

void RatePopUp_Vantor::OnStarTapped(const std::string& starName) {
  int position = -1;
  const char* begin = starName.data();
  const char* end = begin + starName.size();
  auto [at, error] = std::from_chars(begin, end, position);
  // The whole name must be a number: "2b" leaves text unread and is refused, as are "-1" and a
  // position past the last star.
  if (starName.empty() || error != std::errc() || at != end || position < 0 ||
      static_cast<std::size_t>(position) >= Stars.size()) {
    engine::Log::Error("rate popup: a star is named \"" + starName + "\", not by its position; the tap is ignored");
    return;
  }
  // Positions start at zero, so the star named "3" selects four stars and brings up the rate
  // button, while "2" selects three and brings up the thank-you button.
  selectedStars = position + 1;
  if (selectedStars < 4) {
    EnableThankYou();
  } else {
    EnableRate();
  }
  ShowFilledStars();
}

void RatePopUp_Vantor::EnableRate() {
  SetActive(RateButton, true);
  SetActive(ThankYouButton, false);
}

void RatePopUp_Vantor::EnableThankYou() {
  SetActive(RateButton, false);
  SetActive(ThankYouButton, true);
}

void RatePopUp_Vantor::RateButtonClicked(engine::GameObject& obj) {
  obj.SetActive(false);
  // Marked on the click itself, whatever the player does after RateUS.
  SetRated();
  Reached("New_RatePop_Rate_Button_Clicked");
  if (PluginManager::Instance) PluginManager::Instance->RateUS();
}

void RatePopUp_Vantor::ThankYouButtonClicked(engine::GameObject& obj) {
  obj.SetActive(false);
  SetRated();
  if (PluginManager::Instance) {
    PluginManager::Instance->ShowToast(
        LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kThankYouForYourFeedback));
  }
  Reached("New_RatePop_Thankyou_Button_Clicked");
}

// Leaves the player unrated, so RateOfferedAt can offer the panel again at another listed level.
void RatePopUp_Vantor::CloseButton(engine::GameObject& obj) {
  obj.SetActive(false);
  Reached("New_RatePop_later_Button_Clicked");
}
