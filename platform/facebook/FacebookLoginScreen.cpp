#include "platform/facebook/FacebookLoginScreen.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "platform/StandInScreen.h"
#include "platform/StandInTexts.h"
#include "platform/facebook/DesktopFacebookSdk.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::StretchedText;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {

const Color kFacebookBlue{0.09f, 0.47f, 0.95f, 1};
const Color kInk{0.11f, 0.12f, 0.14f, 1};

std::string PermissionsText(const std::vector<std::string>& permissions) {
  std::string text = StandInTexts::Say("It will receive:");
  for (const auto& p : permissions) {
    if (p == "public_profile")
      text += " " + StandInTexts::Say("your name and profile picture") + ";";
    else if (p == "email")
      text += " " + StandInTexts::Say("your email address") + ";";
    else
      text += " " + p + ";";
  }
  if (!text.empty() && text.back() == ';') text.back() = '.';
  return text;
}

constexpr engine::Vector2 kCardSize{640, 360};

}  // namespace

void FacebookLoginScreen::Awake() {
  GameObject& screen = StandInScreen::Build(gameObject(), "FacebookLoginCanvas", kSortingOrder, "FacebookLogin",
                                            Color(0.94f, 0.95f, 0.96f, 1));
  GameObject& bar = AnchoredChild(screen, "FacebookLoginBar", {0.5f, 1}, {0, 0}, {0, 64});
  RectTransform::Of(bar).SetAnchors({0, 1}, {1, 1});
  bar.AddComponent<engine::UIImage>().color = kFacebookBlue;
  StretchedText(bar, "Text", 30, TextAnchor::MiddleCenter, Color::white()).SetText("facebook");
  GameObject& card = StandInScreen::Card(screen, "FacebookLoginCard", {0, -20}, kCardSize, Color::white());
  heading_ = &StandInScreen::Text(card, "FacebookLoginHeading", {0.5f, 1}, {0, -20}, {580, 74}, 28,
                                  TextAnchor::MiddleCenter, kInk);
  permissions_ = &StandInScreen::Text(card, "FacebookLoginPermissions", {0.5f, 1}, {0, -100}, {580, 90}, 20,
                                      TextAnchor::UpperCenter, Color(0.3f, 0.32f, 0.36f, 1));
  continueLabel_ = &StandInScreen::Button(card, "FacebookLoginContinue", {0.5f, 0}, {0, 100}, {560, 64}, kFacebookBlue,
                                          "Text", 26, Color::white(), [this] {
                                            if (sdk) sdk->AcceptLogin();
                                          });
  cancelLabel_ = &StandInScreen::Button(card, "FacebookLoginCancel", {0.5f, 0}, {0, 24}, {560, 56},
                                        Color(0.9f, 0.91f, 0.93f, 1), "Text", 24, kInk, [this] {
                                          if (sdk) sdk->CancelLogin();
                                        });
  screen.SetActive(false);
  screen_ = &screen;
}

void FacebookLoginScreen::Update() {
  GameObject* screen = screen_.Get();
  if (!screen) return;
  const bool shown = sdk && sdk->loginScreenShown();
  if (shown != screen->activeSelf()) screen->SetActive(shown);
  if (!shown) return;
  // Scaled down to fit a small or portrait window, as the login sheet fits the device's screen.
  if (engine::Transform* card = screen->transform().Find("FacebookLoginCard")) {
    StandInScreen::FitToWindow(*card, kCardSize, {32, 96});
  }
  if (UIText* t = heading_.Get())
    t->SetText(
        StandInTexts::Say("{game} is requesting access to your account", "{game}", engine::Application::productName()));
  if (UIText* t = permissions_.Get()) t->SetText(PermissionsText(sdk->requestedPermissions()));
  if (UIText* t = continueLabel_.Get())
    t->SetText(StandInTexts::Say("Continue as {name}", "{name}", sdk->settings().profile.name));
  // Read each frame, as the other texts are: the language may change while the sheet is up.
  if (UIText* t = cancelLabel_.Get()) t->SetText(StandInTexts::Say("Cancel"));
}
