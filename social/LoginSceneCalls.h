#pragma once
// The login scene's controller: the agreement boxes, the guest, Facebook and Twitter choices,
// the policy pages and the language page. Either login result leaves the scene for the hub's
// next scene.

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Weak.h"
#include "engine/ui/Toggle.h"

namespace engine {
class GameObject;
}

class LoginSceneCalls : public engine::Component {
 public:
  engine::Weak<engine::GameObject> Loading;
  engine::Weak<engine::Toggle> privacyPolicyCheckbox;
  engine::Weak<engine::Toggle> userAgreementCheckbox;
  engine::Weak<engine::GameObject> LanguageSelection;
  // The publisher's pages.
  std::string privacyPolicyURL = "https://publisher.deadlane.example/privacypolicy.html";
  std::string userAgreementURL = "https://publisher.deadlane.example/useragreement.html";

  void OnEnable() override;
  void OnDisable() override;

  void Guest();
  void Facebook();
  void Twitter();
  bool CheckAgreements();
  void PrivacyPolicy();
  void UserAgreements();
  void OnAuthenticated();
  void OnAuthentionFailed();
  void OnLanguageSelectionClick();

 private:
  void LoadNextScene();
  std::vector<engine::Connection> connections_;
};
