/*
 * Passes the star object's name to the rating panel on each tap; the panel reads it as a position.
 */
#include "popups/OnClickRate.h"

#include "engine/GameObject.h"
#include "popups/RatePopUp_Vantor.h"

void OnClickRate::Start() {
  engine::Button* b = button.Get();
  if (!b) b = gameObject().GetComponent<engine::Button>();
  if (!b) return;
  click_ = b->onClick.Connect([this] {
    if (RatePopUp_Vantor::Instance) RatePopUp_Vantor::Instance->OnStarTapped(gameObject().name());
  });
}
