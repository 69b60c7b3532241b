/*
 * Feeds JSON text to ConfigJson and checks what it tolerates and what it refuses. A missing or
 * ill-typed field leaves that field at its initial value and the parse succeeds, whereas text that
 * is not exactly one object fails with an error message. The last test writes the reference data
 * out, parses it and writes it again to show that nothing is lost on the way.
 */
#include <gtest/gtest.h>

#include "hub/ConfigJson.h"
#include "hub/ReferenceConfig.h"

namespace {

TEST(ConfigJson, AbsentKeysKeepInitialValues) {
  auto b = ConfigJson::ParseBaseData(R"({"AdsDelay":{"AdToAdDelay":12.5}})");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
  EXPECT_EQ(b->RewardedAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
  EXPECT_EQ(b->BackupRotationalInterstitialAdsCount, 0);
  EXPECT_TRUE(b->MenuAds.empty() && b->VideoAds.empty() && b->RewardVideoAds.empty() && b->InterstitialAds.empty());
  EXPECT_FALSE(b->Promo.isEnabled || b->RatePopUp.isEnabled || b->isBannerAdAvailable || b->isalterAds);
  EXPECT_EQ(b->version.armv7, "");
  EXPECT_FLOAT_EQ(b->AdsDelay.AdToAdDelay, 12.5f);
  // Giving one key of a nested object leaves its other keys at their initial values too.
  EXPECT_FLOAT_EQ(b->AdsDelay.LevelCompletedDelay, 0.0f);
  EXPECT_FLOAT_EQ(b->AdsDelay.LevelFailedDelay, 0.0f);
}

TEST(ConfigJson, ReadsNumbersListsAndTextsAsWritten) {
  auto b = ConfigJson::ParseBaseData(R"({
    "MenuAds":[2,0], "InterstitialAds":[3,42,-1], "AdsDelay":{"AdToAdDelay":30,"LevelCompletedDelay":30.0},
    "BackupRotationalRewardedAdsCount":3.0, "exitPageAdType":2, "NewServerKey":{"x":[1,2]},
    "RatePopUp":{"message":"Love it &#10;  Please Rate us!","levelNumbers":[3,7,10]}})");
  ASSERT_TRUE(b);
  // Networks are read by number, 2 for ADMOB and 0 for VANTOR, and the list keeps its order.
  EXPECT_EQ(b->MenuAds, (std::vector<ADS>{ADS::ADMOB, ADS::VANTOR}));
  // Values outside the known networks are kept as read.
  ASSERT_EQ(b->InterstitialAds.size(), 3u);
  EXPECT_EQ(static_cast<int>(b->InterstitialAds[1]), 42);
  EXPECT_EQ(static_cast<int>(b->InterstitialAds[2]), -1);
  EXPECT_FLOAT_EQ(b->AdsDelay.AdToAdDelay, 30.0f);
  EXPECT_FLOAT_EQ(b->AdsDelay.LevelCompletedDelay, 30.0f);
  // Written as 3.0 and accepted for a whole-number field because its fraction is zero; the next
  // test has 1.5 refused.
  EXPECT_EQ(b->BackupRotationalRewardedAdsCount, 3);
  EXPECT_EQ(b->exitPageAdType, 2);
  // The character reference and the double space come through as they are: the parser decodes JSON
  // escapes, not HTML ones.
  EXPECT_EQ(b->RatePopUp.message, "Love it &#10;  Please Rate us!");
  EXPECT_EQ(b->RatePopUp.levelNumbers, (std::vector<int>{3, 7, 10}));
}

// Each bad field is dropped by itself. The valid isBannerAdAvailable comes last in the text, so it
// also shows that reading goes on after the bad ones.
TEST(ConfigJson, FieldsOfTheWrongTypeKeepTheirInitialValues) {
  auto b = ConfigJson::ParseBaseData(
      R"({"isalterAds":"yes","MenuAds":[2,"x"],"exitPageAdType":1.5,"BackupRotationalInterstitialAdsCount":9999999999,"Promo":[],"InterstitialAdsShowingType":null,"isBannerAdAvailable":true})");
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->isalterAds);
  // One bad element discards the whole list: [2,"x"] gives an empty list, not one holding just
  // ADMOB.
  EXPECT_TRUE(b->MenuAds.empty());
  EXPECT_EQ(b->exitPageAdType, 0);
  // 9999999999 does not fit a 32-bit int, whose largest value is 2147483647; it is neither wrapped
  // nor clamped.
  EXPECT_EQ(b->BackupRotationalInterstitialAdsCount, 0);
  EXPECT_EQ(b->InterstitialAdsShowingType, ADSHOWINGTYPE::ROTATIONAL);
  EXPECT_TRUE(b->isBannerAdAvailable);
}

TEST(ConfigJson, TextThatIsNotOneObjectIsRejected) {
  // Covers an empty reply, an error page, valid JSON of other kinds, an object cut short and a
  // complete object with text after it.
  for (const char* text : {"", "<html><body>500 Internal Server Error</body></html>", "[1,2]", "\"text\"",
                           "{\"MenuAds\":[2,0]", "null", "{} trailing"}) {
    const auto parsed = ConfigJson::ParseBaseData(text);
    EXPECT_FALSE(parsed) << text;
    EXPECT_FALSE(parsed.error().empty());
  }
}

TEST(ConfigJson, ReferenceDocumentsHaveTheAgreedFormAndReadBackUnchanged) {
  std::string base = ConfigJson::ToJson(ReferenceConfig::DefaultBaseData());
  // rfind with position 0 can match just at the start, so this pins the first keys, their order
  // and the lack of spaces.
  EXPECT_EQ(
      base.rfind(
          R"({"InterstitialAdsShowingType":1,"RewardedAdsShowingType":1,"BackupRotationalInterstitialAdsCount":0,)", 0),
      0u);
  EXPECT_NE(base.find(R"("MenuAds":[2,0])"), std::string::npos);
  EXPECT_NE(base.find(R"(Game &#10;  Please Rate us!)"), std::string::npos);
  auto again = ConfigJson::ParseBaseData(base);
  ASSERT_TRUE(again);
  // Comparing the texts covers the written fields at once: a value lost in parsing would fall back
  // to its initial one and change the output.
  EXPECT_EQ(ConfigJson::ToJson(*again), base);

  std::string common = ConfigJson::ToJson(ReferenceConfig::DefaultCommonData());
  EXPECT_EQ(common.rfind(R"({"MenuAd":{"excludeMenuAds":[)", 0), 0u);
  auto parsedCommon = ConfigJson::ParseCommonData(common);
  ASSERT_TRUE(parsedCommon);
  EXPECT_EQ(ConfigJson::ToJson(*parsedCommon), common);
  // Reads one parsed value directly, which the comparison of texts does not do.
  EXPECT_EQ(parsedCommon->Discount.DisCountText, "Get Special discount of flat 50% off");
}

}  // namespace
