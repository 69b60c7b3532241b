#include "app/scenes/LevelPages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "app/scenes/OptionsPage.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/Buttoninteractionscript.h"
#include "game/EffectButtonGlow.h"
#include "game/GameManager.h"
#include "game/LevelComplePage.h"
#include "game/LevelFailPge.h"
#include "game/PausePage.h"
#include "game/Tween_UI.h"
#include "game/UIitemanimation.h"
#include "native/CallMethod.h"
#include "native/StackManager.h"
#include "native/VantorLibHandler_Vantor.h"
#include "popups/OnClickRate.h"
#include "popups/RatePopHandler.h"
#include "popups/RatePopUp_Vantor.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::StretchedChild;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;
using engine::Weak;

namespace {

// A text of the level pages, on one line: words are shown in the player's language, numbers
// stay as they are.
UIText& PageText(GameObject& parent, const std::string& name, Vector2 position, Vector2 size, int fontSize, Color color,
                 const std::string& text = "", TextAnchor alignment = TextAnchor::MiddleCenter) {
  auto& t = engine::AnchoredText(parent, name, {0.5f, 0.5f}, position, size, fontSize, alignment, color);
  t.SetText(text);
  t.wrap = false;
  // One letter is enough here, where LocalizedText::IsWords wants two in a row. An empty text or a
  // "5" gets no observer, so the page can write its own values there. The cast matters:
  // std::isalpha is undefined for negative values, which bytes of UTF-8 text can be as plain char.
  if (std::any_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); })) {
    LocalizedText::Bind(t, text);
  }
  return t;
}

// A page of the level over the whole screen, its panel nearly black.
GameObject& Page(GameObject& canvas, const std::string& name, Color dim, Vector2 panelSize, GameObject*& panel) {
  return DimmedPage(canvas, name, dim, panelSize, Color(0.08f, 0.09f, 0.11f, 0.96f), panel);
}

// A button with its label. `animated` buttons punch when pressed.
engine::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& text, Vector2 position,
                           Vector2 size, Color color, bool animated, int fontSize = 30) {
  GameObject& g = AnchoredChild(parent, name, {0.5f, 0.5f}, position, size);
  g.AddComponent<engine::UIImage>().color = color;
  PageText(g, name + "Label", {0, 0}, size, fontSize, Color::white(), text).face = engine::FontFace::Display;
  auto& button = g.AddComponent<engine::Button>();
  if (animated) g.AddComponent<Buttoninteractionscript>().Scalevaluenew = 0.15f;
  return button;
}

// The same with an icon before its label, where a word alone is weak: the icon stands at the
// left, and the label takes the rest of the button, its words centred there.
engine::Button& MakeButton(GameObject& parent, const std::string& name, engine::UIIcon::Shape icon,
                           const std::string& text, Vector2 position, Vector2 size, Color color, bool animated,
                           int fontSize = 30) {
  engine::Button& button = MakeButton(parent, name, text, position, size, color, animated, fontSize);
  GameObject& g = button.gameObject();
  const float side = std::round(std::min(size.y * 0.42f, 36.0f));
  const float pad = std::round(size.y * 0.2f);
  Icon(g, name + "Icon", icon, {0, 0.5f}, {pad + side / 2, 0}, side, Color::white());
  if (engine::Transform* label = g.transform().Find(name + "Label")) {
    // From the icon's right edge to the button's right edge, as far in as the icon is.
    const float from = pad + side, to = size.x - pad * 0.75f;
    auto& rt = RectTransform::Of(label->gameObject());
    rt.SetAnchoredPosition({(from + to) / 2 - size.x / 2, 0});
    rt.SetSizeDelta({to - from, size.y});
  }
  return button;
}

// A light band that sweeps across the button, clipped to it; it starts and ends just beyond
// the button's edges, out of sight.
void Glow(GameObject& button, float buttonWidth) {
  constexpr float kBand = 36;
  const float width = buttonWidth / 2 + kBand;
  // The mask is a layer of its own over the face: on the button it would clip the button's
  // base and shadow too.
  GameObject& mask = StretchedChild(button, button.name() + "GlowMask");
  mask.AddComponent<engine::RectMask2D>();
  GameObject& glow = AnchoredChild(mask, button.name() + "Glow", {0.5f, 0.5f}, {-width, 0}, {kBand, 120});
  auto& image = glow.AddComponent<engine::UIImage>();
  image.color = Color(1, 1, 1, 0.28f);
  image.raycastTarget = false;
  auto& effect = glow.AddComponent<EffectButtonGlow>();
  effect.mPosStart = {-width, 0, 0};
  effect.mPosEnd = {width, 0, 0};
  effect.mTime = 0.8f;
  effect.mDelay = 1.2f;
  // The band passes under the icon and the label: they are drawn after it, so they read all
  // the while.
  for (const char* part : {"Icon", "Label"}) {
    if (engine::Transform* t = button.transform().Find(button.name() + part)) {
      t->SetParent(nullptr, false);
      t->SetParent(&button.transform(), false);
    }
  }
}

// Gives the item the scale kind of UIitemanimation. The complete and fail panels use it; the pause
// panel does not, since its page opens with the clock stopped.
void Grows(GameObject& item, float delay) {
  auto& a = item.AddComponent<UIitemanimation>();
  a.Currentanimationtype = UIitemanimation::Animationtype::scale;
  a.Delayvalue = delay;
}

const Color kText(0.92f, 0.92f, 0.9f, 1);
const Color kGold(1.0f, 0.82f, 0.25f, 1);
const Color kGreen(0.2f, 0.62f, 0.25f, 1);
const Color kVideo(0.45f, 0.25f, 0.65f, 1);
const Color kGrey(0.3f, 0.32f, 0.36f, 1);
// A star the rating has not reached: dark on the panel, still plainly a star to tap.
const Color kUnlitStar(0.34f, 0.36f, 0.42f, 1);

LevelComplePage& BuildComplete(GameObject& canvas) {
  GameObject* panel = nullptr;
  GameObject& root = Page(canvas, "LevelCompletePage", Color(0, 0, 0, 0.55f), {640, 480}, panel);
  auto& page = root.AddComponent<LevelComplePage>();
  Grows(*panel, 0.05f);
  PageText(*panel, "CompleteTitle", {0, 185}, {600, 70}, 52, kGold, "LEVEL COMPLETE").face = engine::FontFace::Display;
  PageText(*panel, "DistanceCaption", {-130, 110}, {300, 44}, 28, kText, "Distance (km)", TextAnchor::MiddleLeft);
  page.totaldistance =
      &PageText(*panel, "CompleteDistance", {130, 110}, {300, 44}, 30, kText, "", TextAnchor::MiddleRight);
  page.totalScore = &PageText(*panel, "CompleteScore", {0, 60}, {560, 44}, 28, kText);
  LocalizedText::BindValue(*page.totalScore.Get(), LevelComplePage::kDistanceLabel);
  page.totalZobiesKill = &PageText(*panel, "CompleteKills", {0, 12}, {560, 44}, 28, kText);
  LocalizedText::BindValue(*page.totalZobiesKill.Get(), LevelComplePage::kKillsLabel);
  // The coins' caption behind the coin.
  Icon(*panel, "CoinsCaptionIcon", engine::UIIcon::Shape::Coins, {0.5f, 0.5f}, {-262, -45}, 36, kGold);
  PageText(*panel, "CoinsCaption", {-111, -45}, {250, 56}, 34, kGold, "Coins", TextAnchor::MiddleLeft);
  page.cash = &PageText(*panel, "CompleteCash", {130, -45}, {300, 56}, 40, kGold, "", TextAnchor::MiddleRight);
  Weak<LevelComplePage> self(&page);
  // Room for the longest of the languages' labels beside the icon, with a margin.
  MakeButton(*panel, "CompleteWatchVideoButton", engine::UIIcon::Shape::Video, "Video: 2x coins", {-155, -170},
             {290, 80}, kVideo, true, 24)
      .onClick.ConnectForever([self] {
        if (auto* p = self.Get()) p->WatchVideo();
      });
  auto& next = MakeButton(*panel, "NextLevelButton", engine::UIIcon::Shape::Next, "Next level", {155, -170}, {290, 80},
                          kGreen, true, 26);
  next.onClick.ConnectForever([self] {
    if (auto* p = self.Get()) p->NextLevel();
  });
  next.gameObject().AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  Glow(next.gameObject(), 290);
  root.SetActive(false);
  return page;
}

// Offers the star-rating panel when the level-complete page opens at a level the
// configuration lists (the handler checks the enabled flag, the level and the rated state).
class RateOfferAfterLevel : public engine::Component {
 public:
  // Enabling is the moment the page opens, so each opening asks anew with the level number of that
  // moment. With no handler in place nothing is offered.
  void OnEnable() override {
    if (RatePopHandler::Instance) RatePopHandler::Instance->ShowRatePopUp(GameManager::LevelNo);
  }
};

// The star-rating panel over the level pages: five stars named by position, each with its
// filled picture as first child, and the rate, thank-you and later buttons.
void BuildRatePanel(engine::Scene& scene, int sortingOrder, GameObject& completePage) {
  // A canvas of its own, drawn over the level pages.
  GameObject& canvas = ScaledCanvas(scene, "RateCanvas", sortingOrder);
  GameObject* panel = nullptr;
  GameObject& root = Page(canvas, "RatePopUp", Color(0, 0, 0, 0.6f), {600, 380}, panel);
  auto& rate = root.AddComponent<RatePopUp_Vantor>();
  PageText(*panel, "RateTitle", {0, 140}, {440, 56}, 40, kGold, "Enjoying Deadlane?").face = engine::FontFace::Display;
  PageText(*panel, "RateSubtitle", {0, 90}, {560, 36}, 24, kText, "Tap the stars to rate us");
  constexpr int kStars = 5;
  for (int i = 0; i < kStars; ++i) {
    // The icon set's star, unlit; its lit twin over it shows while the rating reaches it.
    GameObject& star = AnchoredChild(*panel, std::to_string(i), {0.5f, 0.5f}, {(i - 2) * 96.0f, 10}, {80, 80});
    auto& unlit = star.AddComponent<engine::UIIcon>(engine::UIIcon::Shape::Rate);
    unlit.color = kUnlitStar;
    unlit.raycastTarget = true;  // the whole square takes the tap, not only the star's points
    GameObject& filled = StretchedChild(star, "Filled");
    filled.AddComponent<engine::UIIcon>(engine::UIIcon::Shape::Rate).color = kGold;
    auto& button = star.AddComponent<engine::Button>();
    star.AddComponent<OnClickRate>().button = &button;
    rate.Stars.emplace_back(star);
  }
  Weak<GameObject> self(&root);
  auto& rateButton =
      MakeButton(*panel, "RateButton", engine::UIIcon::Shape::Rate, "Rate", {0, -95}, {240, 70}, kGreen, true);
  rateButton.onClick.ConnectForever([self] {
    if (RatePopUp_Vantor::Instance && self.Get()) RatePopUp_Vantor::Instance->RateButtonClicked(*self.Get());
  });
  auto& thanks = MakeButton(*panel, "ThankYouButton", "Thank you", {0, -95}, {240, 70}, kGreen, true);
  thanks.onClick.ConnectForever([self] {
    if (RatePopUp_Vantor::Instance && self.Get()) RatePopUp_Vantor::Instance->ThankYouButtonClicked(*self.Get());
  });
  auto& later = MakeButton(*panel, "LaterButton", "Not now", {0, -160}, {220, 48}, kGrey, false, 24);
  later.onClick.ConnectForever([self] {
    if (RatePopUp_Vantor::Instance && self.Get()) RatePopUp_Vantor::Instance->CloseButton(*self.Get());
  });
  rate.RateButton = &rateButton.gameObject();
  rate.ThankYouButton = &thanks.gameObject();
  rate.LaterButton = &later.gameObject();
  // Neither answer is offered before a star is chosen.
  rateButton.gameObject().SetActive(false);
  thanks.gameObject().SetActive(false);
  root.SetActive(false);
  GameObject& holder = scene.CreateObject("RatePopHandler");
  holder.AddComponent<RatePopHandler>().RatePopObj = &root;
  completePage.AddComponent<RateOfferAfterLevel>();
}

LevelFailPge& BuildFail(GameObject& canvas) {
  GameObject* panel = nullptr;
  GameObject& root = Page(canvas, "LevelFailPage", Color(0.2f, 0, 0, 0.5f), {640, 440}, panel);
  auto& page = root.AddComponent<LevelFailPge>();
  Grows(*panel, 0.05f);
  PageText(*panel, "FailTitle", {0, 165}, {600, 70}, 56, Color(0.95f, 0.3f, 0.25f, 1), "CRASHED!").face =
      engine::FontFace::Display;
  Weak<LevelFailPge> self(&page);

  GameObject& offer = StretchedChild(*panel, "ContinueAd");
  PageText(offer, "ContinueCaption", {0, 95}, {600, 44}, 28, kText, "Watch a video to play again");
  page.timer = &PageText(offer, "Timer", {0, 10}, {200, 110}, 88, kGold, "5");
  auto& watch = MakeButton(offer, "FailWatchVideoButton", engine::UIIcon::Shape::Video, "Watch video", {0, -140},
                           {320, 84}, kVideo, true);
  watch.onClick.ConnectForever([self] {
    if (auto* p = self.Get()) p->WatchVideo();
  });
  Glow(watch.gameObject(), 320);
  page.continue_ad = &offer;

  GameObject& plain = StretchedChild(*panel, "NoThanks");
  PageText(plain, "NoThanksCaption", {0, 40}, {600, 50}, 32, kText, "The road wins this time");
  auto& retry =
      MakeButton(plain, "FailRetryButton", engine::UIIcon::Shape::Retry, "Retry", {0, -140}, {280, 84}, kGreen, true);
  retry.onClick.ConnectForever([self] {
    if (auto* p = self.Get()) p->Retry();
  });
  retry.gameObject().AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  plain.SetActive(false);
  page.nothanks = &plain;
  root.SetActive(false);
  return page;
}

// The pause page opens with the game's clock stopped, so nothing on it animates on game time.
// The back key on the pause page resumes the level, as the page's Resume button does: the page
// holds a back-stack entry while it is open.
class PauseBackKey : public engine::Component {
 public:
  void OnEnable() override {
    // The bridge is checked before its stack is asked for; without either, the page works with its
    // buttons alone.
    if (!VantorLibHandler_Vantor::Instance) return;
    if (StackManager* stack = StackManager::OfBridge()) {
      // PushOnce gets the `entry_` member together with a function that makes an entry calling
      // Resume on this component. Pop later compares that same member with the top of the stack.
      stack->PushOnce(entry_, [this] { return CallMethod::ForPage(*this, &PauseBackKey::Resume); });
    }
  }
  // Runs whenever the page is switched off, whichever button or key did it, so the entry does not
  // depend on the way out.
  void OnDisable() override { Pop(); }
  // Takes the same two steps as the Resume button's handler in BuildPause, so a change to one
  // belongs in the other. The clock is started even when no page component is found, so the game
  // is not left standing still.
  void Resume() {
    if (auto* page = gameObject().GetComponent<PausePage>()) page->Close();
    engine::Time::SetTimeScale(1);
  }

 private:
  // Only its own entry: a page opened over the pause page keeps its own.
  void Pop() {
    StackManager* stack = StackManager::OfBridge();
    if (stack && entry_ && stack->Top() == entry_) stack->PopTop();
    // Let go in every case, so the next opening starts with an empty `entry_`.
    entry_.reset();
  }
  std::shared_ptr<CallMethod> entry_;
};

PausePage& BuildPause(GameObject& canvas) {
  GameObject* panel = nullptr;
  GameObject& root = Page(canvas, "PausePage", Color(0, 0, 0, 0.6f), {520, 520}, panel);
  auto& page = root.AddComponent<PausePage>();
  PageText(*panel, "PauseTitle", {0, 200}, {480, 70}, 56, kText, "PAUSED").face = engine::FontFace::Display;
  Weak<PausePage> self(&page);
  auto& resume =
      MakeButton(*panel, "ResumeButton", engine::UIIcon::Shape::Play, "Resume", {0, 100}, {320, 80}, kGreen, false);
  // Closing the page leaves the clock alone; resuming is closing it and starting the clock.
  resume.onClick.ConnectForever([self] {
    if (auto* p = self.Get()) p->Close();
    engine::Time::SetTimeScale(1);
  });
  resume.gameObject().AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  MakeButton(*panel, "PauseRetryButton", engine::UIIcon::Shape::Retry, "Retry", {0, 0}, {320, 80}, kGrey, false)
      .onClick.ConnectForever([self] {
        if (auto* p = self.Get()) p->Retry();
      });
  MakeButton(*panel, "PauseMainMenuButton", engine::UIIcon::Shape::Home, "Main menu", {0, -100}, {320, 80}, kGrey,
             false)
      .onClick.ConnectForever([self] {
        if (auto* p = self.Get()) p->MainMenu();
      });
  // Over the pause page, which stays open beneath it.
  const Weak<OptionsPage> options(OptionsPage::Build(canvas));
  MakeButton(*panel, "PauseOptionsButton", engine::UIIcon::Shape::Cog, "Options", {0, -200}, {320, 80}, kGrey, false)
      .onClick.ConnectForever([options] {
        if (auto* p = options.Get()) p->Show();
      });
  root.AddComponent<PauseBackKey>();
  // The page stops the game's clock as it opens: its motion runs on the unscaled one.
  PopsIn(root, *panel);
  root.SetActive(false);
  return page;
}

}  // namespace

// The three pages share one canvas, and the manager keeps each as a weak reference to the base
// component type. The complete page has to come before the rating panel, which attaches its offer
// to it; that panel's canvas is drawn one step higher, at 21 over 20.
void LevelPages::Build(engine::Scene& scene, GameManager& manager) {
  GameObject& canvas = ScaledCanvas(scene, "LevelPages", kSortingOrder);
  manager._levelcompletepage = Weak<engine::Component>(&BuildComplete(canvas));
  manager._levelfailpage = Weak<engine::Component>(&BuildFail(canvas));
  manager._pausePage = Weak<engine::Component>(&BuildPause(canvas));
  if (auto* complete = manager._levelcompletepage.Get())
    BuildRatePanel(scene, kSortingOrder + 1, complete->gameObject());
  scene.CreateObject("Tween_UI").AddComponent<Tween_UI>();
}
