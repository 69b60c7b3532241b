#pragma once
// The in-game star-rating panel: stars chosen by tapping, a rate button for four stars or
// more, a thank-you button below that, and a later button.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
}

class RatePopUp_Vantor : public engine::Component {
 public:
  int selectedStars = 0;
  // In display order; the first child of each star is its filled picture.
  std::vector<engine::Weak<engine::GameObject>> Stars;
  static RatePopUp_Vantor* Instance;
  engine::Weak<engine::GameObject> RateButton;
  engine::Weak<engine::GameObject> ThankYouButton;
  engine::Weak<engine::GameObject> LaterButton;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  void RateButtonClicked(engine::GameObject& obj);
  void ThankYouButtonClicked(engine::GameObject& obj);
  void CloseButton(engine::GameObject& obj);
  void EnableRate();
  void EnableThankYou();

  // A star was tapped; its object is named by its zero-based position ("0", "1", ...). A name
  // that is not the position of one of the stars is a set-up error: ignored and logged.
  void OnStarTapped(const std::string& starName);

 private:
  void ShowFilledStars();
};
