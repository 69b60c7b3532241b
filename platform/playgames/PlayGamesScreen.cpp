#include "platform/playgames/PlayGamesScreen.h"

#include <cstdio>

#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "platform/StandInScreen.h"
#include "platform/StandInTexts.h"
#include "platform/playgames/DesktopPlayGames.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::UIText;

void PlayGamesScreen::Awake() {
  GameObject& screen = StandInScreen::Build(gameObject(), "PlayGamesCanvas", kSortingOrder, "PlayGamesScreen",
                                            Color(0.13f, 0.14f, 0.16f, 1));
  title_ = &StandInScreen::Text(screen, "PlayGamesTitle", {0.5f, 1}, {0, -30}, {900, 70}, 36, TextAnchor::MiddleCenter,
                                Color(0.2f, 0.8f, 0.45f, 1));
  title_.Get()->face = engine::FontFace::Display;
  body_ = &StandInScreen::Text(screen, "PlayGamesBody", {0.5f, 0.5f}, {0, 20}, {900, 420}, 24, TextAnchor::UpperCenter,
                               Color::white());
  closeLabel_ = &StandInScreen::Button(screen, "PlayGamesClose", {0.5f, 0}, {0, 30}, {240, 60},
                                       Color(0.3f, 0.32f, 0.36f, 1), "Text", 26, Color::white(), [this] {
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
