#include "app/scenes/MenuPage.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "l10n/LanguageHandler.h"
#include "l10n/LocalizationKeys.h"
#include "platform/driving/MenuHandler.h"
#include "social/FacebookHandler_Vantor.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {

// Positions count from the parent's centre, so the subtitle's {0, 90} is 90 units above it and
// Play's {0, -40} is 40 below.
UIText& Text(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, int fontSize, Color color) {
  return engine::AnchoredText(parent, name, {0.5f, 0.5f}, position, size, fontSize, TextAnchor::MiddleCenter, color);
}

}  // namespace

void MenuPage::Awake() {
  GameObject& root = gameObject();
  MakeScaledCanvas(root);
  SeeWorldThrough(RoadBackdrop(root, "Menu"));
  GameTitle(root, "MenuTitle");
  LocalizedText::Bind(Text(root, "MenuSubtitle", {0, 90}, {900, 40}, 28, Color(0.9f, 0.9f, 0.85f, 1)),
                      "Zombie highway shooter");

  GameObject& play = AnchoredChild(root, "PlayButton", {0.5f, 0.5f}, {0, -40}, {280, 90});
  play.AddComponent<engine::UIImage>().color = Color(0.2f, 0.65f, 0.25f, 1);
  LocalizedText::Bind(Text(play, "PlayLabel", {0, 0}, {280, 90}, 44, Color::white()), "PLAY");
  play.AddComponent<engine::Button>().onClick.ConnectForever([] {
    engine::Log::Info("menu: Play pressed");
    if (MenuHandler* menu = MenuHandler::Instance) menu->Play();
  });
  play.AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;

  // On as many lines as a language needs in the room it has (FitKeys).
  LocalizedText::Bind(Text(root, "MenuKeys", {0, -250}, {660, 84}, 22, Color(0.75f, 0.75f, 0.72f, 1)),
                      "Arrows or A/D steer  -  S or Space brake  -  P pause  -  Esc back");

  // Under the title, clear of the corner buttons: who is signed in, once someone is.
  player_ = &Text(root, "MenuPlayerName", {0, 46}, {640, 36}, 24, Color(0.55f, 0.75f, 1.0f, 1));
}

void MenuPage::Update() {
  FitKeys();
  const FacebookHandler_Vantor* facebook = FacebookHandler_Vantor::Instance;
  const std::string name = facebook ? facebook->userName : std::string();
  const std::string text = name.empty()
                               ? std::string()
                               : LanguageHandler::GetCurrentLanguageText(LocalizationKeys::kSignedInAs) + " " + name;
  if (text == shown_) return;
  shown_ = text;
  if (UIText* t = player_.Get()) t->SetText(text);
}

std::string MenuPage::ItemsKeptWhole(const std::string& line) {
  static constexpr std::string_view kSeparator = "  -  ";
  static constexpr std::string_view kNoBreakSpace = "\u00a0";
  if (line.find(kSeparator) == std::string::npos) return line;
  std::string kept;
  kept.reserve(line.size() + line.size() / 2);
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t next = line.find(kSeparator, at);
    const std::size_t end = next == std::string::npos ? line.size() : next;
    for (std::size_t i = at; i < end; ++i) {
      if (line[i] == ' ') {
        kept += kNoBreakSpace;
      } else {
        kept += line[i];
      }
    }
    if (next == std::string::npos) break;
    // The dash stays on the line it ends; the break, if any, falls on the one plain space.
    kept += kNoBreakSpace;
    kept += kNoBreakSpace;
    kept += "-";
    kept += kNoBreakSpace;
    kept += " ";
    at = next + kSeparator.size();
  }
  return kept;
}

void MenuPage::FitKeys() {
  const auto* canvas = gameObject().GetComponent<engine::Canvas>();
  engine::Transform* keys = gameObject().transform().Find("MenuKeys");
  if (!canvas || !keys) return;
  // The language's line arrives from its binding; it is set again with its items held whole.
  if (auto* text = keys->gameObject().GetComponent<UIText>(); text && text->text() != keysShown_) {
    keysShown_ = ItemsKeptWhole(text->text());
    if (keysShown_ != text->text()) text->SetText(keysShown_);
  }
  // The lower corners' widest element and its margin: the house ads' frame, 24 + 260 units.
  constexpr float kCorner = 24 + 260 + 12;
  const Vector2 room = canvas->size();
  const float width = room.y > room.x ? std::min(660.0f, room.x - 48) : std::min(660.0f, room.x - 2 * kCorner);
  if (width == fittedWidth_) return;
  fittedWidth_ = width;
  engine::RectTransform::Of(keys->gameObject()).SetSizeDelta({std::max(200.0f, width), 84});
}
