#include "app/scenes/HudView.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/scenes/InterfaceParts.h"
#include "app/scenes/LocalizedText.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIIcon.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "game/EnableTheme.h"
#include "game/GameManager.h"
#include "game/LevelComplePage.h"
#include "game/Shoot.h"
#include "l10n/LanguageHandler.h"
#include "l10n/TextTemplate.h"
#include "l10n/UITextObserver.h"
#include "l10n/UITextValueObserver.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/RoadPool.h"

using engine::AnchoredChild;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::TextAnchor;
using engine::UIText;
using engine::Vector2;

namespace {

UIText& Text(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, int fontSize,
             TextAnchor alignment) {
  auto& t = engine::AnchoredText(parent, name, anchor, position, size, fontSize, alignment, Color::white());
  t.wrap = false;
  return t;
}

// The bar's colours: the way to the target, then the way to the finish line.
const Color kToTarget(0.35f, 0.9f, 0.35f, 1);
const Color kToFinish(1.0f, 0.78f, 0.2f, 1);
const Color kCoinGold(1.0f, 0.84f, 0.25f, 1);
const Color kInk(0.9f, 0.9f, 0.85f, 1);
const Color kControlGrey(0.3f, 0.32f, 0.36f, 1);
// The road's car in the player's car's red, lit a little to read on the dark bar; the flag
// pale while the target is still to come, white once the finish line is what the bar measures.
const Color kCarColour(0.95f, 0.25f, 0.2f, 1);
const Color kFlagAhead(0.9f, 0.9f, 0.85f, 0.6f);
const Color kFlagNext(1, 1, 1, 1);
constexpr float kRoadLength = 400;
constexpr float kDashLength = 12, kDashEvery = 28;

// The distance road's asphalt: rounded, flat, with a faint rim.
engine::ShapeStyle RoadStyle() {
  engine::ShapeStyle s;
  s.cornerRadius = 5;
  s.shadow = 3;
  s.outlineWidth = 1;
  s.outlineColor = Color(1, 1, 1, 0.18f);
  return s;
}
// How long "Finish ahead" stays up at least, and how long a kill's worth is shown.
constexpr float kFinishAheadSeconds = 1.6f;
constexpr float kKillWorthSeconds = 1.2f;

// Whole metres of a distance in the road's units.
std::string Metres(float distanceUnits) {
  return std::to_string(static_cast<int>(std::floor(std::max(0.0f, distanceUnits) * 1000.0f)));
}

// Shows a key's text through the text's observer, so it reads in the player's language.
void ShowKey(UIText* text, const char* key) {
  if (!text) return;
  if (auto* observer = text->gameObject().GetComponent<UITextObserver>()) {
    observer->SetKey(key);
  } else {
    text->SetText(key);
  }
}

// The finish line of an end point: the gate under its banner, where the traffic is cleared.
float FinishLineZ(GameObject& endPoint) {
  const engine::Transform* gate = endPoint.transform().Find("Disablecars");
  return (gate ? *gate : endPoint.transform()).position().z;
}

// Where the level's finish line lies once the end point is on the road.
std::optional<float> PlacedFinishZ() {
  const RoadPool* pool = RoadPool::Instance;
  if (!pool || !pool->endPointFlag) return std::nullopt;
  for (const auto& s : pool->segments) {
    GameObject* segment = s.Get();
    const EnableTheme* theme = segment ? segment->GetComponent<EnableTheme>() : nullptr;
    GameObject* end = theme ? theme->EndPoint.Get() : nullptr;
    if (end && end->activeSelf()) return FinishLineZ(*end);
  }
  return std::nullopt;
}

// A text of the language resource in the player's language, the key itself when it has none.
std::string TextOrKey(std::string_view key) {
  std::string text = LanguageHandler::GetCurrentLanguageText(key);
  return text.empty() ? std::string(key) : text;
}

// A text with places for values ("{0} m"), in the player's language.
std::string Filled(std::string_view key, std::initializer_list<std::string_view> values) {
  return TextTemplate::Fill(TextOrKey(key), values);
}

}  // namespace

void HudView::Awake() {
  GameObject& root = gameObject();
  MakeScaledCanvas(root, 10);

  GameObject& bar = AnchoredChild(root, "HudTopBar", {0.5f, 1}, {0, 0}, {0, 70});
  topBar_ = &bar;
  auto& barRt = RectTransform::Of(bar);
  barRt.SetAnchors({0, 1}, {1, 1});
  barRt.SetSizeDelta({0, 70});
  auto& barImage = bar.AddComponent<engine::UIImage>();
  barImage.color = Color(0, 0, 0, 0.45f);
  barImage.raycastTarget = false;

  // Each counter behind its icon.
  bullets_ = &Text(bar, "HudBullets", {0, 0.5f}, {58, 0}, {206, 50}, 28, TextAnchor::MiddleLeft);
  Icon(bullets_.Get()->gameObject(), "HudBulletsIcon", engine::UIIcon::Shape::Bullets, {0, 0.5f}, {-18, 0}, 28,
       Color(1, 0.82f, 0.25f, 1));
  kills_ = &Text(bar, "HudKills", {0, 0.5f}, {270, 0}, {200, 50}, 28, TextAnchor::MiddleLeft);
  distance_ = &Text(bar, "HudDistance", {0.5f, 0.5f}, {0, 10}, {420, 40}, 28, TextAnchor::MiddleCenter);
  // The distance bar is a little road: asphalt with its centre line, painted in the bar's
  // colour as far as the car has come, the car where it is and the finish flag at its end.
  GameObject& track = AnchoredChild(bar, "HudProgressTrack", {0.5f, 0}, {0, 10}, {kRoadLength, 10});
  auto& trackImage = track.AddComponent<engine::UIImage>();
  trackImage.color = Color(0.2f, 0.2f, 0.22f, 0.95f);
  trackImage.raycastTarget = false;
  track.AddComponent<engine::UIStyle>(RoadStyle());
  GameObject& fill = AnchoredChild(track, "HudProgress", {0, 0}, {0, 0}, {0, 0});
  RectTransform::Of(fill).Stretch();
  auto& fillImage = fill.AddComponent<engine::UIImage>();
  fillImage.color = kToTarget;
  fillImage.type = engine::UIImage::Type::Filled;
  fillImage.fillMethod = engine::UIImage::FillMethod::Horizontal;
  fillImage.raycastTarget = false;
  progress_ = &fillImage;
  // The centre line's dashes, over the paint.
  for (int i = 0; i * kDashEvery + kDashLength <= kRoadLength - 8; ++i) {
    GameObject& dash = AnchoredChild(track, "HudProgressDash" + std::to_string(i), {0, 0.5f},
                                     {8 + static_cast<float>(i) * kDashEvery, 0}, {kDashLength, 2});
    auto& image = dash.AddComponent<engine::UIImage>();
    image.color = Color(0.9f, 0.9f, 0.85f, 0.55f);
    image.raycastTarget = false;
  }
  flag_ = &Icon(track, "HudProgressFlag", engine::UIIcon::Shape::Flag, {1, 0.5f}, {18, 5}, 28, kFlagAhead);
  roadCar_ = &Icon(track, "HudProgressCar", engine::UIIcon::Shape::Car, {0, 0.5f}, {0, 0}, 30, kCarColour);
  coins_ = &Text(bar, "HudCoins", {1, 0.5f}, {-110, 0}, {260, 50}, 28, TextAnchor::MiddleRight);
  Icon(coins_.Get()->gameObject(), "HudCoinsIcon", engine::UIIcon::Shape::Coins, {1, 0.5f}, {17, 0}, 26, kCoinGold);
  Icon(kills_.Get()->gameObject(), "HudKillsIcon", engine::UIIcon::Shape::Kills, {0, 0.5f}, {-18, 0}, 28,
       Color(0.9f, 0.9f, 0.85f, 1));
  // Under the coins, what this level's kills will pay on its complete page.
  payout_ = &Text(root, "HudPayout", {1, 1}, {-110, -78}, {260, 36}, 24, TextAnchor::UpperRight);
  payout_.Get()->color = kCoinGold;
  // Beside the kill counter, the worth of the kills just made, rising and fading.
  killWorth_ = &Text(root, "HudKillWorth", {0, 1}, {270, -78}, {120, 36}, 24, TextAnchor::UpperLeft);
  killWorth_.Get()->color = kCoinGold;
  level_ = &Text(root, "HudLevel", {0, 1}, {24, -78}, {240, 36}, 24, TextAnchor::UpperLeft);
  notice_ = &Text(root, "HudNotice", {0.5f, 0.5f}, {0, 120}, {800, 90}, 64, TextAnchor::MiddleCenter);
  // The captions read in the player's language; the numbers are set each frame.
  LocalizedText::BindValue(*bullets_.Get(), "Bullets");
  LocalizedText::BindValue(*kills_.Get(), "Kills");
  LocalizedText::BindValue(*coins_.Get(), "Coins");
  LocalizedText::BindValue(*level_.Get(), "Level");
  LocalizedText::Bind(*notice_.Get(), "Get ready");
  countdown_ = &Text(root, "HudCountdown", {0.5f, 0.5f}, {0, 30}, {200, 100}, 88, TextAnchor::MiddleCenter);
  countdown_.Get()->color = Color(1, 0.85f, 0.2f, 1);

  // A neutral control of the language, as the level pages' own grey buttons.
  GameObject& pause = AnchoredChild(bar, "PauseButton", {1, 0.5f}, {-20, 0}, {56, 56});
  pause.AddComponent<engine::UIImage>().color = kControlGrey;
  Text(pause, "PauseLabel", {0.5f, 0.5f}, {0, 0}, {56, 56}, 26, TextAnchor::MiddleCenter).SetText("II");
  // The bars are drawn as the icon; the label's "II" stays for what reads the page's texts.
  pause.GetComponentInChildren<UIText>()->SetEnabled(false);
  Icon(pause, "PauseIcon", engine::UIIcon::Shape::Pause, {0.5f, 0.5f}, {0, 0}, 30, kInk);
  pause.AddComponent<engine::Button>().onClick.ConnectForever([] {
    if (GameManager* manager = GameManager::instance) manager->ShowPausePaeg();
  });
  pause.AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::P;

  // The result is a page of its own: it dims the road and the HUD behind it and takes every
  // press off them.
  GameObject& dim = engine::StretchedChild(root, "HudResultDim");
  dim.AddComponent<engine::UIImage>().color = Color(0, 0, 0, 0.5f);
  dim.SetActive(false);
  resultDim_ = &dim;
  GameObject& result = AnchoredChild(root, "HudResult", {0.5f, 0.5f}, {0, -20}, {560, 240});
  result.AddComponent<engine::UIImage>().color = Color(0.08f, 0.09f, 0.11f, 0.96f);
  result.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  resultText_ = &Text(result, "HudResultText", {0.5f, 1}, {0, -24}, {520, 80}, 48, TextAnchor::MiddleCenter);
  resultText_.Get()->face = engine::FontFace::Display;
  GameObject& again = AnchoredChild(result, "PlayAgainButton", {0.5f, 0}, {0, 28}, {320, 70});
  again.AddComponent<engine::UIImage>().color = Color(0.2f, 0.65f, 0.25f, 1);
  // The label beside its icon: round again after a crash, on to the next level after the end.
  againLabel_ = &Text(again, "PlayAgainLabel", {0.5f, 0.5f}, {18, 0}, {260, 70}, 30, TextAnchor::MiddleCenter);
  againLabel_.Get()->face = engine::FontFace::Display;
  againIcon_ = &Icon(again, "PlayAgainIcon", engine::UIIcon::Shape::Retry, {0, 0.5f}, {30, 0}, 30, Color::white());
  LocalizedText::Bind(*againLabel_.Get(), "Play again");
  LocalizedText::Bind(*resultText_.Get(), "Crashed!");
  const engine::Weak<HudView> self(*this);
  again.AddComponent<engine::Button>().onClick.ConnectForever([self] {
    // After the end of a level the next one is played, as the level's own page would store it.
    if (const HudView* hud = self.Get(); hud && hud->levelDone_) {
      engine::PlayerPrefs::SetInt(GameManager::CurrentLevel, GameManager::LevelNo + 1);
      engine::PlayerPrefs::SaveInBackground();
      engine::Log::Info("level " + std::to_string(GameManager::LevelNo) + " completed, stored level " +
                        std::to_string(GameManager::LevelNo + 1));
    }
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
  });
  again.AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;
  result.SetActive(false);
  result_ = &result;
  died_ = DrivingHooks::PlayerDied().Connect([this](CarController&) { ShowResult(true); });
  completed_ = DrivingHooks::StopSequenceEnded().Connect([this](CarController&) { ShowResult(false); });
}

void HudView::ShowResult(bool crashed) {
  // The level's own result pages take over once they exist.
  const GameManager* manager = GameManager::instance;
  if (manager && (crashed ? manager->_levelfailpage.Get() : manager->_levelcompletepage.Get())) return;
  levelDone_ = !crashed;
  if (GameObject* r = result_.Get()) r->SetActive(true);
  if (GameObject* d = resultDim_.Get()) d->SetActive(true);
  if (engine::UIIcon* icon = againIcon_.Get())
    icon->shape = crashed ? engine::UIIcon::Shape::Retry : engine::UIIcon::Shape::Next;
  ShowKey(resultText_.Get(), crashed ? "Crashed!" : "Level complete!");
  ShowKey(againLabel_.Get(), crashed ? "Play again" : "Next level");
}

void HudView::Arrange(bool narrow) {
  UIText* kills = kills_.Get();
  UIText* distance = distance_.Get();
  engine::UIImage* fill = progress_.Get();
  GameObject* bar = topBar_.Get();
  if (!kills || !distance || !fill || !bar || !fill->transform().parent()) return;
  engine::Transform& under = narrow ? gameObject().transform() : bar->transform();
  auto place = [&under](GameObject& g, Vector2 anchor, Vector2 position) {
    g.transform().SetParent(&under, false);
    auto& rt = RectTransform::Of(g);
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    rt.SetAnchoredPosition(position);
  };
  GameObject& track = fill->transform().parent()->gameObject();
  if (narrow) {
    place(kills->gameObject(), {1, 1}, {-24, -78});
    kills->alignment = TextAnchor::UpperRight;
    // Set to the right, the count's words start anywhere in its box: its icon stands aside.
    if (engine::Transform* icon = kills->transform().Find("HudKillsIcon")) icon->gameObject().SetActive(false);
    place(distance->gameObject(), {0.5f, 1}, {0, -118});
    place(track, {0.5f, 1}, {0, -164});
  } else {
    place(kills->gameObject(), {0, 0.5f}, {270, 0});
    kills->alignment = TextAnchor::MiddleLeft;
    if (engine::Transform* icon = kills->transform().Find("HudKillsIcon")) icon->gameObject().SetActive(true);
    place(distance->gameObject(), {0.5f, 0.5f}, {0, 10});
    place(track, {0.5f, 0}, {0, 10});
  }
  // A narrow window has the kills' row where the pay-out sits in a wide one: the pay-out goes
  // to the distance's row, on the right, and the distance's box leaves it room.
  RectTransform::Of(distance->gameObject()).SetSizeDelta(narrow ? Vector2{300, 40} : Vector2{420, 40});
  if (UIText* payout = payout_.Get()) {
    auto& rt = RectTransform::Of(payout->gameObject());
    rt.SetAnchoredPosition(narrow ? Vector2{-24, -118} : Vector2{-110, -78});
    rt.SetSizeDelta(narrow ? Vector2{120, 36} : Vector2{260, 36});
  }
  if (UIText* worth = killWorth_.Get()) {
    // Under the kill counter; in a narrow window on its left, as the counter sits on the right.
    auto& rt = RectTransform::Of(worth->gameObject());
    const Vector2 anchor = narrow ? Vector2{1, 1} : Vector2{0, 1};
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(anchor);
    worth->alignment = narrow ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    killWorthAt_ = narrow ? Vector2{-224, -78} : Vector2{270, -78};
    rt.SetAnchoredPosition(killWorthAt_);
  }
}

void HudView::Update() {
  if (const auto* canvas = gameObject().GetComponent<engine::Canvas>()) {
    // Under 1200 units the kills, the distance and its bar no longer fit the top bar together.
    const int narrow = canvas->size().x < 1200 ? 1 : 0;
    if (narrow != arranged_) {
      Arrange(narrow == 1);
      arranged_ = narrow;
    }
  }
  const GameManager* manager = GameManager::instance;
  const GameplayHandler* handler = GameplayHandler::Instance;
  const CarController* car = handler ? handler->car() : nullptr;
  const float travelled = car ? car->distance() : 0.0f;
  const float target = manager ? manager->CurrentTarget() : 0.0f;
  ShowProgress(travelled, car ? car->transform().position().z : 0.0f, target);
  ShowRoad();
  UITextValueObserver::Show(bullets_.Get(), "Bullets", " ", std::to_string(Shoot::BulletCount));
  UITextValueObserver::Show(kills_.Get(), "Kills", " ", std::to_string(GameManager::TotalZombiesKilled));
  ShowKillWorth(GameManager::TotalZombiesKilled);
  UITextValueObserver::Show(coins_.Get(), "Coins", " ", std::to_string(engine::PlayerPrefs::GetInt("Currency", 0)));
  UITextValueObserver::Show(level_.Get(), "Level", " ", std::to_string(GameManager::LevelNo));
  // "Get ready" through the start delay, "Go!" for a moment once the car is handed over.
  const bool started = handler && handler->gameStarted();
  if (!started) sinceStart_ = -1;
  if (started && sinceStart_ < 0) sinceStart_ = 0;
  if (started) sinceStart_ += engine::Time::deltaTime();
  // The result's notice takes the middle of the screen for itself.
  const GameObject* result = result_.Get();
  const bool resultShown = result && result->activeSelf();
  ShowKey(notice_.Get(), resultShown ? "" : !started ? "Get ready" : sinceStart_ < 1.2f ? "Go!" : "");
  // The whole seconds left of the start delay, counting down to "Go!".
  const float left = handler && !started ? handler->startDelayLeft() : 0.0f;
  if (auto* t = countdown_.Get()) t->SetText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "");
}

void HudView::ShowProgress(float travelled, float carZ, float target) {
  UIText* text = distance_.Get();
  engine::UIImage* bar = progress_.Get();
  const std::optional<float> finishZ = PlacedFinishZ();
  if (!finishZ && !(target > 0 && travelled >= target)) {
    // On the way to the target: the label and the bar both count to it.
    finishAheadFor_ = -1;
    if (bar) {
      bar->color = kToTarget;
      bar->SetFillAmount(target > 0 && std::isfinite(target) ? std::clamp(travelled / target, 0.0f, 1.0f) : 0.0f);
    }
    if (text) {
      text->SetText(target > 0 && std::isfinite(target) ? Filled("{0} m / {1} m", {Metres(travelled), Metres(target)})
                                                        : Filled("{0} m", {Metres(travelled)}));
    }
    return;
  }
  // Past the target: the bar starts again, in the finish's colour, and fills up at the finish
  // line; until the end point is on the road the line's place is not known and the bar waits.
  if (finishAheadFor_ < 0) {
    finishAheadFor_ = 0;
    finishFrom_ = carZ;
  } else {
    finishAheadFor_ += engine::Time::deltaTime();
  }
  const float left = finishZ ? std::max(0.0f, *finishZ - carZ) : 0.0f;
  if (bar) {
    bar->color = kToFinish;
    const float way = finishZ ? *finishZ - finishFrom_ : 0.0f;
    bar->SetFillAmount(!finishZ ? 0.0f : way > 0 ? std::clamp(1 - left / way, 0.0f, 1.0f) : 1.0f);
  }
  if (!text) return;
  if (!finishZ || (finishAheadFor_ < kFinishAheadSeconds && left > 0)) {
    text->SetText(TextOrKey("Finish ahead"));
  } else {
    text->SetText(Filled("Finish {0} m", {std::to_string(static_cast<int>(std::ceil(left)))}));
  }
}

void HudView::ShowRoad() {
  const engine::UIImage* paint = progress_.Get();
  if (!paint) return;
  if (engine::UIIcon* car = roadCar_.Get()) {
    const float at = std::clamp(paint->fillAmount(), 0.0f, 1.0f);
    RectTransform::Of(car->gameObject()).SetAnchors({at, 0.5f}, {at, 0.5f});
  }
  if (engine::UIIcon* flag = flag_.Get()) flag->color = finishAheadFor_ >= 0 ? kFlagNext : kFlagAhead;
}

void HudView::ShowKillWorth(int kills) {
  if (kills < killsShown_) {
    // A new level: nothing of the last one is shown.
    recentWorth_ = 0;
    recentFor_ = kKillWorthSeconds;
  }
  if (kills > killsShown_) {
    // Kills made while the last ones' worth is still up add to it.
    recentWorth_ =
        (recentFor_ < kKillWorthSeconds ? recentWorth_ : 0) + (kills - killsShown_) * LevelComplePage::kCoinsPerKill;
    recentFor_ = 0;
  } else if (recentFor_ < kKillWorthSeconds) {
    recentFor_ += engine::Time::deltaTime();
  }
  killsShown_ = kills;
  if (UIText* worth = killWorth_.Get()) {
    const bool shown = recentWorth_ > 0 && recentFor_ < kKillWorthSeconds;
    worth->SetText(shown ? Filled("+{0}", {std::to_string(recentWorth_)}) : "");
    // It drops a little from the counter and fades over its last half.
    const float t = std::min(1.0f, recentFor_ / kKillWorthSeconds);
    worth->color.a = std::clamp(2 - 2 * t, 0.0f, 1.0f);
    RectTransform::Of(worth->gameObject()).SetAnchoredPosition({killWorthAt_.x, killWorthAt_.y - 12 * t});
  }
  if (UIText* payout = payout_.Get()) {
    // Once the complete page has paid it, the pay-out is in the coins shown beside it.
    const GameManager* manager = GameManager::instance;
    const engine::Component* page = manager ? manager->_levelcompletepage.Get() : nullptr;
    const bool paid = page && page->gameObject().activeInHierarchy();
    payout->SetText(kills > 0 && !paid ? Filled("+{0}", {std::to_string(kills * LevelComplePage::kCoinsPerKill)}) : "");
  }
}
