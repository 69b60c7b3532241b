#pragma once
// The page that sells the three subscriptions: shows their prices, lets the player pick one
// (the pick is enlarged and highlighted), buys it, and links to the publisher's terms and
// privacy pages. The back key closes it.

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class Sprite;
class UIText;
}  // namespace engine

class CallMethod;

class SubscriptionHandler : public engine::Component {
 public:
  // The enlargement of the selected option, in all three axes.
  static constexpr float kSelectedScale = 1.584144f;

  static SubscriptionHandler* Instance;
  // The options in display order; each has a UI image and two children, 0 its normal look and
  // 1 its selected look.
  std::vector<engine::Weak<engine::GameObject>> subscriptions;
  std::shared_ptr<engine::Sprite> NormalSprite;
  std::shared_ptr<engine::Sprite> SelectedSprite;
  int SelectedIndex = 0;
  engine::Weak<engine::GameObject> SubscriptionPage;
  engine::Weak<engine::GameObject> VIPButton;
  std::vector<engine::Weak<engine::UIText>> PriceTags;
  // The publisher's pages (settings of the page).
  std::string termsAndConditionsURL;
  std::string privacyPolicyURL;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  bool isShowing() const;
  void ShowSubscriptionPage();
  void LoadSubscription();
  void LoadPrices();
  void OnSubcriptionClicked(int index);
  void SelectionFunction(int index);
  void StartNow(int SelectedIndex);
  void Cancel();
  void TermsAndConditions();
  void PrivacyPolicy();

 private:
  std::shared_ptr<CallMethod> backEntry_;
};
