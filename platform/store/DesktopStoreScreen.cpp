#include "platform/store/DesktopStoreScreen.h"

#include <string>
#include <utility>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/ui/UIText.h"
#include "platform/StandInScreen.h"
#include "platform/StandInTexts.h"
#include "platform/store/DesktopStore.h"

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {

const Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr Vector2 kCardSize{600, 280};

// A catalogue title in the player's language: "500 coins (VIP price)" is a count, a name and a
// note, each of the two words put in the language on its own.
std::string SayTitle(const std::string& title) {
  std::string rest = title, count, note;
  if (const auto space = rest.find(' ');
      space != std::string::npos && space > 0 && rest.find_first_not_of("0123456789") == space) {
    count = rest.substr(0, space);
    rest = rest.substr(space + 1);
  }
  if (const auto open = rest.rfind(" ("); open != std::string::npos && rest.back() == ')') {
    note = rest.substr(open + 2, rest.size() - open - 3);
    rest.resize(open);
  }
  std::string said = StandInTexts::Say(rest);
  if (!count.empty()) said = count + " " + said;
  if (!note.empty()) said += " (" + StandInTexts::Say(note) + ")";
  return said;
}

}  // namespace

void DesktopStoreScreen::Awake() {
  GameObject& dialog = StandInScreen::Build(gameObject(), "StoreScreenCanvas", kSortingOrder, "StoreConfirmDialog",
                                            Color(0, 0, 0, 0.55f));
  GameObject& card = StandInScreen::Card(dialog, "StoreConfirmCard", {0, 0}, kCardSize, Color(0.98f, 0.98f, 0.98f, 1));
  StandInScreen::Text(card, "StoreConfirmHeading", {0.5f, 1}, {0, -16}, {540, 36}, 20, TextAnchor::MiddleLeft,
                      Color(0.1f, 0.5f, 0.3f, 1))
      .SetText("Google Play");
  title_ =
      &StandInScreen::Text(card, "StoreConfirmTitle", {0.5f, 1}, {0, -60}, {540, 48}, 28, TextAnchor::MiddleLeft, kInk);
  title_.Get()->face = engine::FontFace::Display;
  price_ = &StandInScreen::Text(card, "StoreConfirmPrice", {0.5f, 1}, {0, -112}, {540, 40}, 24, TextAnchor::MiddleLeft,
                                Color(0.25f, 0.25f, 0.28f, 1));
  cancelLabel_ = &StandInScreen::Button(card, "StoreConfirmCancel", {1, 0}, {-200, 20}, {160, 56},
                                        Color(0.88f, 0.88f, 0.9f, 1), "Label", 22, kInk, [this] { Answer(false); });
  buyLabel_ =
      &StandInScreen::Button(card, "StoreConfirmBuy", {1, 0}, {-20, 20}, {160, 56}, Color(0.1f, 0.55f, 0.35f, 1),
                             "Label", 22, Color::white(), [this] { Answer(true); });
  dialog.SetActive(false);
  dialog_ = &dialog;
  // Return buys and Esc cancels while the dialog waits, as on a desktop dialog; neither key
  // reaches the paused game behind it.
  keyTaker_ = engine::Input::AddKeyTaker([this](engine::KeyCode key) {
    if (key != engine::KeyCode::Escape && key != engine::KeyCode::Return) return false;
    if (!Waiting()) return false;
    takenKey_ = key;
    return true;
  });
}

bool DesktopStoreScreen::Waiting() const {
  auto s = store.lock();
  return s && s->pending() && s->pending()->awaitingPlayer;
}

void DesktopStoreScreen::Answer(bool confirm) {
  if (auto s = store.lock()) s->AnswerPending(confirm);
}

void DesktopStoreScreen::OnDestroy() {
  engine::Application::SetCoveredBy(this, false);
  engine::Input::RemoveKeyTaker(keyTaker_);
}

void DesktopStoreScreen::Update() {
  GameObject* dialog = dialog_.Get();
  if (!dialog) return;
  auto s = store.lock();
  const bool open = Waiting();
  dialog->SetActive(open);
  engine::Application::SetCoveredBy(this, open);
  const engine::KeyCode key = std::exchange(takenKey_, engine::KeyCode::None);
  if (!open) return;
  if (key != engine::KeyCode::None) {
    Answer(key == engine::KeyCode::Return);
    return;
  }
  // Scaled down to fit a small or portrait window, as the store's sheet fits the device's screen.
  if (engine::Transform* card = dialog->transform().Find("StoreConfirmCard")) {
    StandInScreen::FitToWindow(*card, kCardSize, {32, 32});
  }
  const purchasing::Product& product = *s->pending()->product;
  const std::string& title = product.metadata.localizedTitle;
  if (UIText* t = title_.Get()) t->SetText(title.empty() ? product.definition.id : SayTitle(title));
  if (UIText* t = price_.Get()) t->SetText(product.metadata.localizedPriceString);
  // In the player's language, which may have changed since the last purchase.
  if (UIText* t = cancelLabel_.Get()) t->SetText(StandInTexts::Say("Cancel"));
  if (UIText* t = buyLabel_.Get()) t->SetText(StandInTexts::Say("Buy"));
}
