/*
 * Builds the two reference records field by field; PluginManager::CreateDefaultServerJSON turns
 * them into JSON and logs them. Each call returns a fresh record, and fields not assigned here
 * keep the defaults of their types.
 */
#include "hub/ReferenceConfig.h"

namespace {
constexpr const char* kHost = "https://publisher.deadlane.example";
}

CommonData ReferenceConfig::DefaultCommonData() {
  CommonData c;
  c.MenuAd.excludeMenuAds = {"com.deadlane.nightrunner", "com.deadlane.ghostkart", "com.deadlane.bonebridge"};
  // Both orientations share one picture. The std::string conversion is needed because two C
  // strings cannot be joined with +.
  c.MenuAd.VantorAd.Landscape_Link = std::string(kHost) + "/creatives/menu_ad.jpg";
  c.MenuAd.VantorAd.Portrait_Link = std::string(kHost) + "/creatives/menu_ad.jpg";
  c.MenuAd.VantorAd.PackageName = "com.deadlane.skyraiders";
  c.Discount.isAvailable = true;
  c.Discount.DisCountText = "Get Special discount of flat 50% off";
  c.ExitPage.Landscape_Link = std::string(kHost) + "/exit/index.html";
  c.ExitPage.Portrait_Link = std::string(kHost) + "/exit/index.html";
  c.MoreGames = "com.deadlane.skyraiders";
  c.MiniMoreGames.isEnabled = false;
  c.MiniMoreGames.folderLocation = std::string(kHost) + "/icons/";
  c.MiniMoreGames.miniGamesPkg = {"com.deadlane.nightrunner", "com.deadlane.ghostkart", "com.deadlane.bonebridge"};
  c.MiniMoreGames.version = 0;
  return c;
}

BaseData ReferenceConfig::DefaultBaseData() {
  BaseData b;
  b.MenuAds = {ADS::ADMOB, ADS::VANTOR};
  // List order is meaningful, as the ad operations walk these lists by position. ForceAdSettings
  // replaces the interstitial and reward lists in a loaded record, but leaves MenuAds and VideoAds
  // alone.
  b.VideoAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
  b.RewardVideoAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
  b.InterstitialAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
  // These braces fill members by position, so reordering the members in their types would shift
  // the values.
  b.Promo = {true, 100, "DEADLANE100"};
  b.RatePopUp = {false, {3, 7, 10}, "Love Marrowbell Dash - Running Game &#10;  Please Rate us!", 100, false};
  b.SharePopUp = {{5, 8, 9}, "Love Marrowbell Dash - Running Game &#10;  Please Share!", 100};
  b.Share.FacebookShare = std::string(kHost) + "/share/facebook";
  b.Share.WhatsAppShare = std::string(kHost) + "/share/whatsapp";
  b.Share.TwitterShare = std::string(kHost) + "/share/twitter";
  b.AdsDelay = {30, 1, 1};
  return b;
}
