#include "platform/ads/DesktopAdScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/KeyboardShortcut.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIStyle.h"
#include "engine/ui/UIText.h"
#include "platform/StandInTexts.h"

using engine::AnchoredChild;
using engine::AnchoredText;
using engine::ChildObject;
using engine::Color;
using engine::GameObject;
using engine::PlaceAnchored;
using engine::StretchedChild;
using engine::StretchedText;
using engine::TextAnchor;
using engine::Vector2;

namespace adsdk {
namespace {

// The labels on the light buttons.
constexpr Color kDarkInk{0.1f, 0.1f, 0.1f, 1};

// Anchors are fractions of the parent with y growing upward, so TopRight is {1, 1} and Bottom is
// {0.5, 0}.
Vector2 AnchorOf(AdPosition position) {
  switch (position) {
    case AdPosition::Top: return {0.5f, 1};
    case AdPosition::Bottom: return {0.5f, 0};
    case AdPosition::TopLeft: return {0, 1};
    case AdPosition::TopRight: return {1, 1};
    case AdPosition::BottomLeft: return {0, 0};
    case AdPosition::BottomRight: return {1, 0};
    case AdPosition::Center: return {0.5f, 0.5f};
  }
  // Reached only by a value outside the enumerators, which is then placed like Bottom.
  return {0.5f, 0};
}

const char* TitleOf(DesktopAdNetwork::FullScreenAd::Kind kind) {
  switch (kind) {
    case DesktopAdNetwork::FullScreenAd::Kind::Rewarded: return "Test rewarded video";
    case DesktopAdNetwork::FullScreenAd::Kind::AppOpen: return "Test app-open ad";
    default: return "Test interstitial ad";
  }
}

Color CardColor(DesktopAdNetwork::FullScreenAd::Kind kind) {
  switch (kind) {
    case DesktopAdNetwork::FullScreenAd::Kind::Rewarded: return {0.36f, 0.2f, 0.55f, 1};
    case DesktopAdNetwork::FullScreenAd::Kind::AppOpen: return {0.1f, 0.45f, 0.45f, 1};
    default: return {0.13f, 0.3f, 0.6f, 1};
  }
}

// Two empty values count as the same ad. rewardEarned is left out on purpose: if it counted,
// earning the reward would look like a new ad and restart the playback clock.
bool SameAd(const std::optional<DesktopAdNetwork::FullScreenAd>& a,
            const std::optional<DesktopAdNetwork::FullScreenAd>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->kind == b->kind && a->adUnitId == b->adUnitId);
}

}  // namespace

void DesktopAdScreen::Awake() { Build(); }

void DesktopAdScreen::Build() {
  GameObject& root = ChildObject(gameObject(), "AdScreenCanvas");
  root.AddComponent<engine::Canvas>().SetSortingOrder(kSortingOrder);

  // Banners first: a full-screen ad covers them, as it covers the whole app on a phone.
  GameObject& banners = StretchedChild(root, "AdBanners");
  bannerRoot_ = &banners;

  GameObject& full = StretchedChild(root, "AdFullScreen");
  full.AddComponent<engine::UIImage>().color = Color(0.02f, 0.02f, 0.04f, 0.94f);  // takes every press
  fullScreen_ = &full;

  GameObject& card = AnchoredChild(full, "AdCard", {0.5f, 0.5f}, {0, 0}, {640, 360});
  card_ = &card.AddComponent<engine::UIImage>();
  card.AddComponent<engine::UIStyle>(engine::ShapeStyle::Panel());
  title_ = &AnchoredText(card, "AdTitle", {0.5f, 1}, {0, -30}, {600, 60}, 36, TextAnchor::MiddleCenter, Color::white());
  title_.Get()->face = engine::FontFace::Display;
  unit_ = &AnchoredText(card, "AdUnit", {0.5f, 1}, {0, -95}, {600, 30}, 18, TextAnchor::MiddleCenter, Color::white());
  status_ =
      &AnchoredText(card, "AdStatus", {0.5f, 0}, {0, 120}, {600, 40}, 22, TextAnchor::MiddleCenter, Color::white());

  GameObject& bar = AnchoredChild(card, "AdProgress", {0.5f, 0}, {0, 80}, {520, 18});
  bar.AddComponent<engine::UIImage>().color = Color(1, 1, 1, 0.25f);
  GameObject& fill = StretchedChild(bar, "AdProgressFill");
  auto& fillImage = fill.AddComponent<engine::UIImage>();
  fillImage.color = Color(1, 0.85f, 0.2f, 1);
  fillImage.type = engine::UIImage::Type::Filled;
  fillImage.fillMethod = engine::UIImage::FillMethod::Horizontal;
  fillImage.SetFillAmount(0);
  progress_ = &bar;
  progressFill_ = &fillImage;

  GameObject& close = AnchoredChild(full, "AdCloseButton", {1, 1}, {-24, -24}, {64, 64});
  close.AddComponent<engine::UIImage>().color = Color(0.9f, 0.9f, 0.9f, 1);
  AnchoredText(close, "AdCloseLabel", {0.5f, 0.5f}, {0, 0}, {64, 64}, 34, TextAnchor::MiddleCenter, kDarkInk)
      .SetText("X");
  auto& closeButton = close.AddComponent<engine::Button>();
  closeButton.onClick.ConnectForever([this] {
    if (network) network->CloseShownAd();
  });
  // At the keyboard, Return closes the ad as it presses any page's main button.
  close.AddComponent<engine::KeyboardShortcut>().key = engine::KeyCode::Return;

  GameObject& back = AnchoredChild(card, "AdContinueButton", {0.5f, 0}, {0, 24}, {280, 56});
  back.AddComponent<engine::UIImage>().color = Color(1, 1, 1, 1);
  AnchoredText(back, "AdContinueLabel", {0.5f, 0.5f}, {0, 0}, {280, 56}, 22, TextAnchor::MiddleCenter, kDarkInk)
      .SetText("Continue to app");
  back.AddComponent<engine::Button>().onClick.ConnectForever([this] {
    if (network) network->CloseShownAd();
  });
  continue_ = &back;

  full.SetActive(false);
}

void DesktopAdScreen::ShowFullScreen(const std::optional<DesktopAdNetwork::FullScreenAd>& ad) {
  GameObject* full = fullScreen_.Get();
  if (!full) return;
  if (!SameAd(ad, current_)) {
    played_ = 0;
    shownFor_ = 0;
  }
  current_ = ad;
  full->SetActive(ad.has_value());
  engine::Application::SetCoveredBy(this, ad.has_value());
  if (!ad) return;
  const bool rewarded = ad->kind == DesktopAdNetwork::FullScreenAd::Kind::Rewarded;
  const bool appOpen = ad->kind == DesktopAdNetwork::FullScreenAd::Kind::AppOpen;
  if (auto* card = card_.Get()) {
    card->color = CardColor(ad->kind);
    // Scaled down to fit a small or portrait window, as a test ad fits the device's screen.
    const float fit = std::min({1.0f, (static_cast<float>(engine::Screen::width()) - 32) / 640.0f,
                                (static_cast<float>(engine::Screen::height()) - 32) / 360.0f});
    const float scale = std::max(0.1f, fit);
    if (std::abs(card->transform().localScale().x - scale) > 1e-4f) card->transform().SetLocalScale({scale, scale, 1});
  }
  if (auto* t = title_.Get()) t->SetText(StandInTexts::Say(TitleOf(ad->kind)));
  if (auto* t = unit_.Get()) t->SetText(ad->adUnitId);
  if (GameObject* p = progress_.Get()) p->SetActive(rewarded);
  if (GameObject* c = continue_.Get()) {
    c->SetActive(appOpen);
    if (auto* label = c->GetComponentInChildren<engine::UIText>()) label->SetText(StandInTexts::Say("Continue to app"));
  }
  std::string status = StandInTexts::Say("Close the ad to return to the game");
  if (rewarded) {
    // The video plays in real time: the game's clock may stand still behind it.
    played_ = std::min(videoSeconds, played_ + engine::Time::unscaledDeltaTime());
    if (auto* f = progressFill_.Get()) f->SetFillAmount(videoSeconds > 0 ? played_ / videoSeconds : 1);
    if (played_ >= videoSeconds && !ad->rewardEarned && network) network->EarnReward();
    const int left = static_cast<int>(std::ceil(videoSeconds - played_));
    status = ad->rewardEarned || played_ >= videoSeconds
                 ? StandInTexts::Say("Reward earned: close the video")
                 : StandInTexts::Say("Reward in") + " " + std::to_string(left) + " s";
  } else if (appOpen) {
    status = "";
  }
  if (auto* t = status_.Get()) t->SetText(status);
  if (autoCloseSeconds > 0 && network) {
    shownFor_ += engine::Time::unscaledDeltaTime();
    const float closeAfter = rewarded ? std::max(autoCloseSeconds, videoSeconds + 0.5f) : autoCloseSeconds;
    if (shownFor_ >= closeAfter) network->CloseShownAd();
  }
}

void DesktopAdScreen::ShowBanners() {
  GameObject* root = bannerRoot_.Get();
  if (!root || !network) return;
  network->SetScreenWidth(engine::Screen::width());
  std::vector<DesktopAdNetwork::BannerRecord> visible;
  for (const auto& b : network->Banners()) {
    if (b.visible()) visible.push_back(b);
  }
  while (banners_.size() < visible.size()) {
    GameObject& banner = ChildObject(*root, "AdBanner" + std::to_string(banners_.size()));
    banner.AddComponent<engine::UIImage>().color = Color(0.95f, 0.95f, 0.9f, 1);
    StretchedText(banner, "AdBannerLabel", 16, TextAnchor::MiddleCenter, Color(0.15f, 0.15f, 0.15f, 1));
    banners_.push_back(&banner);
  }
  for (std::size_t i = 0; i < banners_.size(); ++i) {
    GameObject* banner = banners_[i].Get();
    if (!banner) continue;
    banner->SetActive(i < visible.size());
    if (i >= visible.size()) continue;
    const auto& b = visible[i];
    float w = b.size.width > 0 ? static_cast<float>(b.size.width) : static_cast<float>(engine::Screen::width());
    float h = b.size.height > 0 ? static_cast<float>(b.size.height) : 60.0f;  // adaptive: a typical height
    PlaceAnchored(*banner, AnchorOf(b.position), {0, 0}, {w, h});
    if (auto* label = banner->GetComponentInChildren<engine::UIText>()) {
      label->SetText(StandInTexts::Say("Test banner") + " " + std::to_string(static_cast<int>(w)) + "x" +
                     std::to_string(static_cast<int>(h)) + "  " + b.adUnitId);
    }
  }
}

void DesktopAdScreen::Update() {
  if (!network) return;
  ReportAppState();
  ShowFullScreen(network->ShownAd());
  ShowBanners();
}

// Without this the app would stay covered by a screen that no longer exists.
void DesktopAdScreen::OnDestroy() { engine::Application::SetCoveredBy(this, false); }

// Reports at once instead of waiting for the next Update; the flag is ignored because
// ReportAppState reads the background state itself.
void DesktopAdScreen::OnApplicationPause(bool /*paused*/) { ReportAppState(); }

// The network hears of the background alone: a pause while an ad covers the app (or a trip to
// the background and back under it) leaves the app in the foreground as the network sees it.
void DesktopAdScreen::ReportAppState() {
  const bool background = engine::Application::isInBackground();
  // Leaving before the state is stored when there is no network means the change is still reported
  // once one is set.
  if (!network || background == reportedBackground_) return;
  // Stored before the call, so a nested report from inside SetAppState finds nothing new to send.
  reportedBackground_ = background;
  network->SetAppState(background ? AppState::Background : AppState::Foreground);
}

}  // namespace adsdk
