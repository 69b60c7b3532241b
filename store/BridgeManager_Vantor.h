#pragma once
// The bridge between the publisher's service layer and the game for what the player is
// entitled to: a confirmed subscription becomes the record's subscription state, its benefit
// is given at most once a day, no-ads is granted and withdrawn, and the in-game toast's text
// is composed. The remaining operations are the game's hooks for service events; this game
// leaves most of them empty.

#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"

class BridgeManager_Vantor : public engine::Component {
 public:
  static constexpr int Weekly = 1;
  static constexpr int Monthly = 2;
  static constexpr int Yearly = 3;
  // Positions of InAppProducts.
  static constexpr int kNoAdsPosition = 34;
  static constexpr int kWeeklyPosition = 38;
  static constexpr int kMonthlyPosition = 39;
  static constexpr int kYearlyPosition = 40;

  static BridgeManager_Vantor* Instance;

  void Awake() override;
  void OnDestroy() override;

  void RestorePurchases(int index);
  void Weekly_Subscription_DailyBenifit();
  void Monthly_Subscription_DailyBenifit();
  void Yearly_Subscription_DailyBenifit();
  void Weekly_Subscription_Benfit();
  void Monthly_Subscription_Benfit();
  void Yearly_Subscription_Benfit();
  void WeeklyBenfit();
  void MonthlyBenfit();
  void YearlyBenfit();
  void Give_OfflineSubscriptionBenifit();
  void OnSubscriptionExpire();
  void PurchasedNoAds();
  void RemoveAdsFree();
  void OnRewardVideoMiddleClosed();
  void OnNoRewardedVideoAdsFound();
  void OnSignInEvent(bool isSignIn);
  void OnFacebookShare(bool signIn);
  void ShowExitPage();
  void ToastContent(const std::string& msg);

  // The text ToastContent puts in the panel for `msg` in the current language.
  static std::string ComposeToast(const std::string& msg);

 private:
  // The hub's current date-time, or the device's without a hub.
  static engine::DateTime Now();
  // Whether the stored benefit date is missing or falls on another day of the month.
  static bool BenefitDue();
  void GiveDailyBenefit();
};
