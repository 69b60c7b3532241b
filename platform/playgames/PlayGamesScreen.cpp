#include "platform/playgames/PlayGamesScreen.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "platform/StandInTexts.h"
#include "platform/playgames/DesktopPlayGames.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::StretchedText;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {}  // namespace

void PlayGamesScreen::Awake() {
  GameObject& root = gameObject().scene()->CreateObject("PlayGamesCanvas");
  root.transform().SetParent(&gameObject().transform(), false);
  root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);
  GameObject& screen = AnchoredChild(root, "PlayGamesScreen", {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform::Of(screen).Stretch();
  screen.AddComponent<engine::UIImage>().color = Color(0.13f, 0.14f, 0.16f, 1);
  title_ = &StretchedText(AnchoredChild(screen, "PlayGamesTitle", {0.5f, 1}, {0, -30}, {900, 70}), "Text", 36,
                          TextAnchor::MiddleCenter, Color(0.2f, 0.8f, 0.45f, 1));
  body_ = &StretchedText(AnchoredChild(screen, "PlayGamesBody", {0.5f, 0.5f}, {0, 20}, {900, 420}), "Text", 24,
                         TextAnchor::UpperCenter, Color::white());
  GameObject& close = AnchoredChild(screen, "PlayGamesClose", {0.5f, 0}, {0, 30}, {240, 60});
  close.AddComponent<engine::UIImage>().color = Color(0.3f, 0.32f, 0.36f, 1);
  closeLabel_ = &StretchedText(close, "Text", 26, TextAnchor::MiddleCenter, Color::white());
  close.AddComponent<engine::Button>().onClick.ConnectForever([this] {
    if (platform) platform->CloseScreen();
  });
  screen.SetActive(false);
  screen_ = &screen;
}

void PlayGamesScreen::Update() {
  GameObject* screen = screen_.Get();
  if (!screen) return;
  const std::string open = platform && platform->openScreen() ? *platform->openScreen() : "";
  if (open.empty() != !screen->activeSelf()) screen->SetActive(!open.empty());
  if (open.empty() || open == shownFor_) {
    shownFor_ = open;
    return;
  }
  // The state file is read once per opening, not every frame.
  shownFor_ = open;
  std::string body;
  if (UIText* t = closeLabel_.Get()) t->SetText(StandInTexts::Say("Close"));
  if (open.rfind("leaderboard:", 0) == 0) {
    const std::string id = open.substr(12);
    if (UIText* t = title_.Get()) t->SetText(StandInTexts::Say("Leaderboard"));
    const auto scores = platform->Scores();
    auto it = scores.find(id);
    body = it == scores.end() ? StandInTexts::Say("No score yet")
                              : StandInTexts::Say("Your best: {score}", "{score}", std::to_string(it->second));
  } else {
    if (UIText* t = title_.Get()) t->SetText(StandInTexts::Say("Achievements"));
    for (const auto& [id, progress] : platform->Achievements()) {
      char line[160];
      std::snprintf(line, sizeof line, "%s  %.0f%%\n", id.c_str(), progress);
      body += line;
    }
    if (body.empty()) body = StandInTexts::Say("No achievements yet");
  }
  if (UIText* t = body_.Get()) t->SetText(body);
}
