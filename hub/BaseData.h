/*
 * Holds a game's remote settings as plain data, with the defaults that apply when a setting is
 * absent. Every record has a Visit that hands each field's key and a reference to a visitor, so
 * one listing serves both writing and reading. The outer record visits its nested records as
 * single fields, and the visitor descends into them through their own Visit. A field left out of
 * Visit is neither saved nor loaded.
 */
#pragma once
// The per-game configuration record and its nested records, fields in declared order.

#include <string>
#include <vector>

#include "hub/ADS.h"

// The quoted keys are the names in the JSON text; renaming a member is harmless there, but
// changing its key makes existing documents lose that value.
struct Promo {
  bool isEnabled = false;
  int PromoCoins = 0;
  std::string PromoCode;
  template <class V>
  void Visit(V& v) {
    v("isEnabled", isEnabled);
    v("PromoCoins", PromoCoins);
    v("PromoCode", PromoCode);
  }
};

struct Share {
  std::string FacebookShare;
  std::string WhatsAppShare;
  std::string TwitterShare;
  template <class V>
  void Visit(V& v) {
    v("FacebookShare", FacebookShare);
    v("WhatsAppShare", WhatsAppShare);
    v("TwitterShare", TwitterShare);
  }
};

struct RatePopUp {
  bool isEnabled = false;
  // Read whole or not at all: [3, 7] is taken, but [3, "7"] leaves the list empty.
  std::vector<int> levelNumbers;
  std::string message;
  int Coins = 0;
  bool isNotNowButton = false;
  template <class V>
  void Visit(V& v) {
    v("isEnabled", isEnabled);
    v("levelNumbers", levelNumbers);
    v("message", message);
    v("Coins", Coins);
    v("isNotNowButton", isNotNowButton);
  }
};

struct SharePopUp {
  std::vector<int> levelNumbers;
  std::string message;
  int Coins = 0;
  template <class V>
  void Visit(V& v) {
    v("levelNumbers", levelNumbers);
    v("message", message);
    v("Coins", Coins);
  }
};

struct AdsDelay {
  // A whole number such as 30 is also accepted in the text and becomes 30.0.
  float AdToAdDelay = 0;
  float LevelCompletedDelay = 0;
  float LevelFailedDelay = 0;
  template <class V>
  void Visit(V& v) {
    v("AdToAdDelay", AdToAdDelay);
    v("LevelCompletedDelay", LevelCompletedDelay);
    v("LevelFailedDelay", LevelFailedDelay);
  }
};

// One string for each of two processor types, kept as text and not parsed here.
struct Version {
  std::string armv7;
  std::string x86;
  template <class V>
  void Visit(V& v) {
    v("armv7", armv7);
    v("x86", x86);
  }
};

struct ExitGame {
  std::string gameLink;
  std::string gamePackage;
  template <class V>
  void Visit(V& v) {
    v("gameLink", gameLink);
    v("gamePackage", gamePackage);
  }
};

// The leading :: on some members is needed because the member has the same name as its type and
// would otherwise hide it inside the struct.
struct BaseData {
  // Stored as its integer, so ROTATIONAL is written as 1; it also applies when the document lacks
  // the key.
  ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
  int BackupRotationalInterstitialAdsCount = 0;
  int BackupRotationalRewardedAdsCount = 0;
  // The order of the list survives saving and loading: [2, 1] reads as ADMOB, then UNITY.
  std::vector<ADS> MenuAds;
  std::vector<ADS> VideoAds;
  std::vector<ADS> RewardVideoAds;
  std::vector<ADS> InterstitialAds;
  ::Promo Promo;
  ::Share Share;
  ::RatePopUp RatePopUp;
  ::SharePopUp SharePopUp;
  ::AdsDelay AdsDelay;
  bool isBannerAdAvailable = false;
  bool isMiniBannerAdAvailable = false;
  bool isAdaptiveBannerAdAvailable = false;
  Version version;
  bool IncludeNonConsumableInSubscription = false;
  bool isalterAds = false;
  ::ExitGame ExitGame;
  int exitPageAdType = 0;
  template <class V>
  void Visit(V& v) {
    v("InterstitialAdsShowingType", InterstitialAdsShowingType);
    v("RewardedAdsShowingType", RewardedAdsShowingType);
    v("BackupRotationalInterstitialAdsCount", BackupRotationalInterstitialAdsCount);
    v("BackupRotationalRewardedAdsCount", BackupRotationalRewardedAdsCount);
    v("MenuAds", MenuAds);
    v("VideoAds", VideoAds);
    v("RewardVideoAds", RewardVideoAds);
    v("InterstitialAds", InterstitialAds);
    v("Promo", Promo);
    v("Share", Share);
    v("RatePopUp", RatePopUp);
    v("SharePopUp", SharePopUp);
    v("AdsDelay", AdsDelay);
    v("isBannerAdAvailable", isBannerAdAvailable);
    v("isMiniBannerAdAvailable", isMiniBannerAdAvailable);
    v("isAdaptiveBannerAdAvailable", isAdaptiveBannerAdAvailable);
    v("version", version);
    v("IncludeNonConsumableInSubscription", IncludeNonConsumableInSubscription);
    v("isalterAds", isalterAds);
    v("ExitGame", ExitGame);
    v("exitPageAdType", exitPageAdType);
  }
};
