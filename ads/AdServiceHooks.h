#pragma once
// The ad operations' way to services owned by other subsystems: the entitlement record, the
// page-reached report, the entitlement hooks and the menu-ad page. The owner of each service
// connects its entry; an empty entry is a service that is not there, and the call is skipped
// as a call to a missing Instance is.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class AdServiceHooks {
 public:
  // The page-reached events these operations report (their values are the analytics page values).
  enum class Page : int { LC_page = 2, LF_page = 3, Pause_To_Home = 5 };

  static inline std::function<void(Page)> SetReachedPage;
  // The entitlement hooks told when no rewarded video is ready and when one closed early.
  static inline std::function<void()> OnNoRewardedVideoAdsFound;
  static inline std::function<void()> OnRewardVideoMiddleClosed;
  // The menu-ad page moves on to the game (only while that page exists).
  static inline std::function<void()> LoadGameScene;

  // Whether the player owns the no-ads product (the live entitlement record's NoadsPurchased);
  // nothing while there is no record holder or no record yet.
  static std::optional<bool> NoAdsOwned();
  static void ReachedPage(Page page);
  static void NoRewardedVideoAdsFound();
  static void RewardVideoMiddleClosed();
  static void MenuAdLoadGameScene();

  // Disconnects every entry.
  static void Reset();
  // The entries nobody has connected (every entry Reset clears is listed here too).
  static std::vector<std::string_view> Unset();
};
