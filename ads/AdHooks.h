#pragma once
// The ad operations' calls into services of other subsystems: the page-reached report, the
// entitlement bridge's rewarded-video hooks, the menu-ad page, the store client and the
// subscription page. The program connects each when it assembles its scenes; a provider finds
// its service through the service's Instance and does nothing (or gives the fallback) while that
// service is not in the scene.

#include "engine/Hook.h"

struct AdHooks {
  // The page-reached events these operations report (their values are the analytics page values).
  enum class Page : int { LC_page = 2, LF_page = 3, Pause_To_Home = 5 };

  // The hub's SetReachedPage, while the analytics fan-out is there.
  static inline engine::Hook<void(Page)> SetReachedPage{"AdHooks::SetReachedPage"};
  // The entitlement hooks told when no rewarded video is ready and when one closed early.
  static inline engine::Hook<void()> OnNoRewardedVideoAdsFound{"AdHooks::OnNoRewardedVideoAdsFound"};
  static inline engine::Hook<void()> OnRewardVideoMiddleClosed{"AdHooks::OnRewardVideoMiddleClosed"};
  // The menu-ad page moves on to the game; false when there is no such page in the scene.
  static inline engine::Hook<bool()> LoadGameScene{"AdHooks::LoadGameScene"};
  // Whether the subscription page exists and is shown.
  static inline engine::Hook<bool()> SubscriptionPageShown{"AdHooks::SubscriptionPageShown"};
};
